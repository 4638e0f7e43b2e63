// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <optional>
#include <string>

#include "json/json_value.h"

namespace velmora {

// The fields of the custom item dialogs, as typed.
struct CustomItemFields {
    std::string name;
    std::string metal_type;
    std::string weight;
    std::string purity;
};

// The outcome of a dialog's checks: either the record to store, or the
// message box to show ("error" or "warning", title and text).
struct CustomItemCheck {
    std::optional<JsonValue> record;
    std::string kind;
    std::string title;
    std::string text;
};

// Adding: name, then numbers, then a taken name.
CustomItemCheck check_new_custom_item(const RecordList& items, const CustomItemFields& fields);
// Editing the entry at index: name, then a name taken by another entry, then numbers.
CustomItemCheck check_custom_item_edit(const RecordList& items, size_t index, const CustomItemFields& fields);

// The first entry with exactly this name.
std::optional<size_t> find_custom_item(const RecordList& items, const std::string& name);

}  // namespace velmora
