// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <ctime>
#include <optional>
#include <string>
#include <string_view>

#include "json/json_value.h"
#include "json/number.h"

namespace velmora {

// The number fields of the item dialogs, as typed.
struct ItemNumberTexts {
    std::string quantity;
    std::string weight;
    std::string purity;
    std::string purchase_price;
};

struct ItemNumbers {
    bool ok = false;
    std::string error;  // the first field that does not parse, quoted
    int failed = -1;    // which: 0 quantity, 1 weight, 2 purity, 3 purchase price
    Number quantity;
    Number weight;
    Number purity;
    Number purchase_price;
};

// Parses quantity as a whole number, then weight, purity and purchase price
// as reals, stopping at the first that fails.
ItemNumbers parse_item_numbers(const ItemNumberTexts& texts);

// The text fields of the item dialogs.
struct ItemTexts {
    std::string name;
    std::string metal_type;
    std::string purchase_currency;
    std::string purchase_date;
    std::string notes;  // as typed; stored trimmed
};

// A new holding in the data-file key order, without attachments.
JsonValue new_item_record(std::int64_t id, const ItemTexts& texts, const ItemNumbers& numbers, std::time_t added);

// Writes the edit dialog's fields into a record: existing keys keep their
// place, missing ones are added at the end.
void apply_item_edits(JsonValue& record, const ItemTexts& texts, const ItemNumbers& numbers);

// Exempt from capital gains tax (legal-tender coins in some countries):
// tax_exempt written only when true.
bool tax_exempt(const JsonValue& record);
void set_tax_exempt(JsonValue& record, bool exempt);

// A bar's serial number as typed, trimmed: written only when there is one.
void set_serial_number(JsonValue& record, const std::string& typed);

// A stored value as a dialog field shows it: numbers in the shortest form,
// text as it is.
std::string field_text(const JsonValue* value);
// An amount as people type one: "4200.00", not "4200.0"; one with more
// places than cents is shown whole, so saving it changes nothing.
std::string amount_field_text(const JsonValue* value);

std::string trim_white_space(std::string_view text);
// Letters in lower case (ASCII only), for comparing names whatever their case.
std::string lower_case(std::string_view text);

// Why a purchase date cannot be kept: it must be a day on the calendar written
// YYYY-MM-DD, or empty (no date). Figures by day cannot place anything else.
std::optional<std::string> purchase_date_problem(std::string_view date);

// The same of a stored holding, as its row's tooltip says it: a date kept
// before dates were checked, counted as a holding of unknown purchase day.
std::optional<std::string> stored_purchase_date_problem(const JsonValue& item);

}  // namespace velmora
