// SPDX-License-Identifier: GPL-3.0-or-later
#include "records/item_fields.h"

#include <filesystem>

#include "records/item_record.h"
#include "records/record_fields.h"

namespace velmora {

// Finds the first record that lacks a required key, and reads single fields with a fallback when
// they are missing. Positions in the messages count from 1, so a gap at index 0 is reported as
// item 1. Only the presence of a key is checked here; a value of the wrong kind is left to the
// readers below.
std::optional<std::string> missing_key(const RecordList& items, std::initializer_list<const char*> keys)
{
    for (size_t i = 0; i < items.size(); ++i) {
        if (!items[i].is_object())
            return "record " + std::to_string(i + 1) + " of the collection is not an item";
        for (const char* key : keys) {
            if (!items[i].contains(key))
                return "item " + std::to_string(i + 1) + " has no " + key;
        }
    }
    return std::nullopt;
}

// The fallback is 1, not 0, so a record without a usable quantity counts as one piece.
Number item_quantity(const JsonValue& item)
{
    const JsonValue* q = item.find(fields::quantity);
    return q ? Number::from_json(*q).value_or(Number::of_integer(1)) : Number::of_integer(1);
}

// Only a missing key falls back to the display currency; a stored value is used whatever it holds.
std::string purchase_currency_of(const JsonValue& item, const std::string& display_currency)
{
    const JsonValue* c = item.find(fields::purchase_currency);
    return c ? field_text(c) : display_currency;
}

Number number_of(const JsonValue& item, const JsonField& key)
{
    const JsonValue* v = item.find(key);
    return v ? Number::from_json(*v).value_or(Number::of_real(0.0)) : Number::of_real(0.0);
}

std::string text_of(const JsonValue& item, const JsonField& key) { return field_text(item.find(key)); }

// "a/b.pdf" gives "b.pdf"; a missing, empty or non-text value gives an empty string.
std::string base_name_of(const JsonValue& item, const JsonField& key)
{
    const JsonValue* v = item.find(key);
    if (!v || !v->is_text() || v->as_text().empty())
        return {};
    return std::filesystem::path(v->as_text()).filename().string();
}

}  // namespace velmora
