// SPDX-License-Identifier: GPL-3.0-or-later
#include "ledger/sale_checks.h"

#include <algorithm>
#include <cmath>

#include "json/json_writer.h"
#include "prices/currency.h"
#include "files/local_time.h"
#include "records/sale_record.h"
#include "records/record_fields.h"

namespace velmora {
namespace {

// A stored value as a reason quotes it, cut short when long.
std::string shown(const JsonValue& value)
{
    // Objects and lists are named instead of written out, so a reason never quotes their contents.
    std::string text = value.is_object() ? "a set of fields" : value.is_array() ? "a list" : write_json(value, "");
    constexpr size_t kLongest = 40;
    if (text.size() > kLongest)
        text = text.substr(0, kLongest) + "…";
    return text;
}

// An absent field is a problem only when required, but one that is present must hold a proper
// amount either way: a sale may lack a fee, yet not have a fee of -1.
std::optional<std::string> amount_problem(const JsonValue* value, const char* field, bool required)
{
    if (!value)
        return required ? std::optional<std::string>(std::string("the ") + field + " is missing") : std::nullopt;
    // Anything but a number becomes NaN, so that the one range test below turns it away too.
    const double amount = value->is_number() ? value->as_double() : std::nan("");
    // The test is written as "not within" because NaN fails every comparison; asking for below 0
    // or above the maximum would let it through.
    if (!(amount >= 0 && amount <= kMaxSaleAmount))
        return std::string("the ") + field + " (" + shown(*value) + ") is not an amount from 0 to 1000000000000";
    return std::nullopt;
}

// What is wrong with a sale's pieces or the holding they came from: what no
// correction from the window can put right.
std::optional<std::string> pieces_problem(const JsonValue& sale)
{
    const JsonValue* quantity = sale.find(fields::quantity);
    if (!quantity)
        return "the pieces sold are missing";
    // The type is tested first, so as_integer is read only from an integer. Zero pieces are
    // refused as well as negative ones.
    if (!quantity->is_integer() || quantity->as_integer() < 1)
        return "the pieces sold (" + shown(*quantity) + ") are not a whole number from 1 up";
    const JsonValue* item = sale.find(fields::item);
    if (!item || !item->is_object())
        return "the holding the pieces came from is missing";
    // Selling the whole holding is allowed: 5 of 5 passes, 6 of 5 is reported.
    if (const std::int64_t held = pieces_held(*item); held < quantity->as_integer())
        return std::to_string(quantity->as_integer()) + " pieces sold of a holding of " + std::to_string(held);
    return std::nullopt;
}

}  // namespace

// Stops at the first problem, so a sale with several shows one reason at a time. Callers lean on
// the empty result: sold_pieces and sale_figures then read the date, pieces, holding and currency
// without testing them again. Loosening a check here means adding one there.
std::optional<std::string> sale_problem(const JsonValue& sale)
{
    // Must come first, since the checks after it look up fields in the record.
    if (!sale.is_object())
        return "the record is " + shown(sale) + ", not a sale";
    const JsonValue* date = sale.find(fields::sale_date);
    if (!date)
        return "the sale date is missing";
    if (!date->is_text() || !is_calendar_date(date->as_text()))
        return "the sale date (" + shown(*date) + ") is not a day on the calendar";
    if (auto problem = pieces_problem(sale))
        return problem;
    if (auto problem = amount_problem(sale.find(fields::sale_price), "sale price", true))
        return problem;
    if (auto problem = amount_problem(sale.find(fields::sale_fee), "sale fee", false))
        return problem;
    const JsonValue* currency = sale.find(fields::sale_currency);
    if (!currency)
        return "the sale currency is missing";
    if (!currency->is_text() || std::none_of(kCurrencyCodes.begin(), kCurrencyCodes.end(),
                                             [&](const char* code) { return currency->as_text() == code; }))
        return "the sale currency (" + shown(*currency) + ") is not one Velmora knows";
    return std::nullopt;
}

// The object test has to stand before pieces_problem, which looks up fields at once.
bool sale_correctable(const JsonValue& sale) { return sale.is_object() && !pieces_problem(sale); }

// Asks the same sale_problem as sale_figures does, so a sale appears either among the figures or
// in this list, not in both and not in neither.
std::vector<UncountedSale> uncounted_sales(const RecordList& sales)
{
    std::vector<UncountedSale> uncounted;
    for (size_t i = 0; i < sales.size(); ++i) {
        auto problem = sale_problem(sales[i]);
        if (!problem)
            continue;
        const JsonValue& sale = sales[i];
        // The record may not even be an object, so the lookup is guarded and a dash stands for
        // what cannot be found. Text is shown as it is, other values through shown.
        auto field = [&](const char* key) -> std::string {
            const JsonValue* value = sale.is_object() ? sale.find(key) : nullptr;
            if (!value)
                return "—";
            return value->is_text() ? std::string(value->as_text()) : shown(*value);
        };
        const JsonValue* item = sale.is_object() ? sale.find(fields::item) : nullptr;
        const JsonValue* name = item && item->is_object() ? item->find(fields::name) : nullptr;
        uncounted.push_back({i, sale_correctable(sale), field("sale_date"),
                             name && name->is_text() ? std::string(name->as_text()) : "—", field("quantity"),
                             std::move(*problem)});
    }
    return uncounted;
}

std::string uncounted_sales_note(size_t count)
{
    if (count == 0)
        return {};
    return count == 1 ? "1 sale could not be counted — see the History tab"
                      : std::to_string(count) + " sales could not be counted — see the History tab";
}

}  // namespace velmora
