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

// The gross weight of one piece that a name implies, for its metal. A 22-carat
// coin's name states its fine content (a 1 oz Gold Eagle holds one troy ounce
// of gold and weighs 33.931 g), so its weight is the fine content over its
// purity; a Sovereign states none and weighs what the Mint publishes. Bars and
// 0.999+ coins weigh what they state.
struct ImpliedWeight {
    double grams = 0;
    std::string basis;   // "1 oz fine", "Sovereign"; empty when the weight is stated plainly
    std::string stated;  // "1 kg (1000 g)", "1 oz fine (33.931 g)", "a Sovereign (7.988 g)"
};
std::optional<ImpliedWeight> weight_implied(std::string_view name, std::string_view metal);

// The question asked at Save when a weight is more than 2 % from what the name
// implies: "The name says 1 kg (1000 g); the weight is 31.1 g. Save anyway?".
std::optional<std::string> weight_differs_text(std::string_view name, std::string_view metal, double weight);

// What a picked name implies for the weight and purity fields, as the texts
// they would hold: a custom item's own values, or what a catalogue name states.
struct PickHint {
    std::string name;
    std::string weight;  // grams, as the field would hold it
    std::string purity;  // empty when the name implies none
    std::string basis;   // why the weight is not the one stated: "1 oz fine"
};
std::optional<PickHint> pick_hint(const std::string& name, const std::string& metal, const RecordList& custom_items);

// "Silver Dragon 2oz Round: 62.2 g, purity 0.999",
// "US Mint 1oz Gold Eagle: 33.931 g (1 oz fine), purity 0.9167", or "✔ matches" when the
// fields hold those values already (within 0.2 %, as 31.1 for 31.1035).
std::string hint_text(const PickHint& hint, const std::string& weight_field, const std::string& purity_field);
bool hint_matches(const PickHint& hint, const std::string& weight_field, const std::string& purity_field);

}  // namespace velmora
