// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <initializer_list>
#include <optional>
#include <string>

#include "json/json_shape.h"
#include "json/json_value.h"
#include "json/number.h"

namespace velmora {

// Reading the fields of a holding record, as every view and report reads
// them: a field that is missing or of another kind gets its default.

// The first record that lacks one of the keys, described; nothing when all have them.
std::optional<std::string> missing_key(const RecordList& items, std::initializer_list<const char*> keys);

Number item_quantity(const JsonValue& item);
std::string purchase_currency_of(const JsonValue& item, const std::string& display_currency);
Number number_of(const JsonValue& item, const JsonField& key);
// A stored value as report text: numbers in the shortest form, text as is.
std::string text_of(const JsonValue& item, const JsonField& key);
std::string base_name_of(const JsonValue& item, const JsonField& key);

}  // namespace velmora
