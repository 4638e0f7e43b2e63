// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "prices/metal_prices.h"

namespace velmora {

// What every report reads from the application, and never changes.
struct ReportInputs {
    const RecordList& items;
    const MetalPrices& prices;
    const std::string& currency;  // the display currency code
    const ExchangeRates& rates;
    const std::string& symbol;
};

// Items per kind, compared exactly; an item of another kind counts in the
// total only.
struct ItemCounts {
    size_t total = 0;
    Number quantity = Number::of_integer(0);
    std::array<size_t, 6> per_kind{};  // Gold, Silver, Platinum, Palladium, Copper, Collectible
};
ItemCounts count_items(const RecordList& items);

// The first record that lacks one of the keys, described; nothing when all have them.
std::optional<std::string> missing_key(const RecordList& items, std::initializer_list<const char*> keys);

Number item_quantity(const JsonValue& item);
std::string purchase_currency_of(const JsonValue& item, const std::string& display_currency);
Number number_of(const JsonValue& item, const char* key);
// A stored value as report text: numbers in the shortest form, text as is.
std::string text_of(const JsonValue& item, const char* key);
std::string base_name_of(const JsonValue& item, const char* key);

// The two-decimal texts of the five prices with their units, in metal order:
// "Gold", "/oz" ... "Copper", "/lb".
inline constexpr std::array<const char*, 5> kMetalNames = {"Gold", "Silver", "Platinum", "Palladium", "Copper"};
inline constexpr std::array<const char*, 5> kPriceUnits = {"/oz", "/oz", "/oz", "/oz", "/lb"};

}  // namespace velmora
