// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <array>
#include <string>

#include "prices/currency.h"
#include "json/json_value.h"

namespace velmora {

inline constexpr double TROY_OUNCE_GRAMS = 31.1035;
inline constexpr double POUND_GRAMS = 453.592;

enum class Metal { Gold, Silver, Platinum, Palladium, Copper };
inline constexpr std::array<Metal, 5> kMetals = {Metal::Gold, Metal::Silver, Metal::Platinum, Metal::Palladium,
                                                 Metal::Copper};

// Snapshot key of each metal's price, in metal order.
// The metals' names and the units of their prices, in metal order:
// "Gold", "/oz" ... "Copper", "/lb".
inline constexpr std::array<const char*, 5> kMetalNames = {"Gold", "Silver", "Platinum", "Palladium", "Copper"};
inline constexpr std::array<const char*, 5> kPriceUnits = {"/oz", "/oz", "/oz", "/oz", "/lb"};
inline constexpr std::array<const char*, 5> kPriceKeys = {"gold_price", "silver_price", "platinum_price",
                                                          "palladium_price", "copper_price"};

// Prices assumed when none is known, in US dollars: per troy ounce, copper per pound.
std::array<Number, 5> fallback_usd_prices();

// The five current prices in the display currency, in metal order.
struct MetalPrices {
    std::array<Number, 5> prices;
    const Number& of(Metal metal) const { return prices[static_cast<size_t>(metal)]; }
};

// The current prices: the newest snapshot converted from the currency it was
// recorded in into the display currency (a snapshot without a currency is
// taken as already in it); a price the snapshot lacks, or holds as something
// other than a number, is the fallback. With no history: the fallbacks.
MetalPrices get_live_prices_for_chart(const RecordList& price_history, const std::string& display_currency,
                                      const ExchangeRates& rates);

}  // namespace velmora
