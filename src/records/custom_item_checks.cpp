// SPDX-License-Identifier: GPL-3.0-or-later
#include "records/custom_item_checks.h"

#include "records/item_record.h"
#include "json/number_parse.h"
#include "records/record_fields.h"

namespace velmora {
namespace {

// Checks what was typed in the custom item dialogs and gives back either a record ready to store
// or the message box to show. Both checks trim the name and refuse an empty one first, then differ
// in whether the numbers or a taken name are looked at next. They only read the list, so storing
// the record is left to the caller. When a record is set, the three texts are empty.
CustomItemCheck refusal(const char* kind, const char* title, std::string text)
{
    return {std::nullopt, kind, title, std::move(text)};
}

CustomItemCheck empty_name() { return refusal("error", "Error", "Please enter an item name"); }
CustomItemCheck bad_numbers()
{
    return refusal("error", "Error", "Please check your inputs. Weight and purity must be numbers.");
}
CustomItemCheck taken(const std::string& name)
{
    return refusal("warning", "Warning", "'" + name + "' already exists in the database");
}

// Both numbers are parsed before anything is built, so one unreadable field gives nothing, which
// the callers turn into bad_numbers. The name is stored as given and must arrive trimmed.
std::optional<JsonValue> record_of(const std::string& name, const CustomItemFields& fields)
{
    const ParsedNumber weight = parse_real_number(fields.weight);
    const ParsedNumber purity = parse_real_number(fields.purity);
    if (!weight.ok || !purity.ok)
        return std::nullopt;
    JsonValue record = JsonValue::object();
    record.set(fields::name, JsonValue::text(name));
    record.set(fields::metal_type, JsonValue::text(fields.metal_type));
    record.set(fields::weight, weight.value.to_json());
    record.set(fields::purity, purity.value.to_json());
    return record;
}

// An exact comparison: names that differ only in case count as different, and an entry without a
// text name matches nothing.
bool has_name(const JsonValue& item, const std::string& name)
{
    const JsonValue* n = item.find(fields::name);
    return n && n->is_text() && n->as_text() == name;
}

}  // namespace

std::optional<size_t> find_custom_item(const RecordList& items, const std::string& name)
{
    for (size_t i = 0; i < items.size(); ++i) {
        if (has_name(items[i], name))
            return i;
    }
    return std::nullopt;
}

CustomItemCheck check_new_custom_item(const RecordList& items, const CustomItemFields& fields)
{
    const std::string name = trim_white_space(fields.name);
    if (name.empty())
        return empty_name();
    auto record = record_of(name, fields);
    if (!record)
        return bad_numbers();
    if (find_custom_item(items, name))
        return taken(name);
    return {std::move(record), "", "", ""};
}

CustomItemCheck check_custom_item_edit(const RecordList& items, size_t index, const CustomItemFields& fields)
{
    const std::string name = trim_white_space(fields.name);
    if (name.empty())
        return empty_name();
    for (size_t i = 0; i < items.size(); ++i) {
        // The edited entry is skipped so that it can keep its own name: with index 2, a match at 0
        // is refused, one at 2 is not.
        if (i != index && has_name(items[i], name))
            return taken(name);
    }
    auto record = record_of(name, fields);
    if (!record)
        return bad_numbers();
    return {std::move(record), "", "", ""};
}

}  // namespace velmora
