// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "json/json_value.h"

namespace velmora {

// The weight a name states, in grams: "1/2oz", "1 oz", "1/10 oz", "2oz",
// "100g", "5 Gram", "1kg", "1 Kilo" (troy ounces of 31.1035 g). None when the
// name states no weight or more than one.
std::optional<double> weight_named(std::string_view name);

// The usual purity of a well-known coin the name is, for its metal: a Gold
// Maple 0.9999, a Gold Eagle or a Krugerrand 0.9167, a Silver Britannia 0.999.
// None for a name not in the table (bars vary by refiner).
std::optional<double> usual_purity(std::string_view name, std::string_view metal);

// What a picked name implies for the weight and purity fields, as the texts
// they would hold: a custom item's own values, or what a catalogue name states.
struct PickHint {
    std::string name;
    std::string weight;  // grams, as the field would hold it
    std::string purity;  // empty when the name implies none
};
std::optional<PickHint> pick_hint(const std::string& name, const std::string& metal, const RecordList& custom_items);

// "Silver Dragon 2oz Round: 62.2 g, purity 0.999", or "✔ matches" when the
// fields hold those values already (within 0.2 %, as 31.1 for 31.1035).
std::string hint_text(const PickHint& hint, const std::string& weight_field, const std::string& purity_field);
bool hint_matches(const PickHint& hint, const std::string& weight_field, const std::string& purity_field);

}  // namespace velmora
