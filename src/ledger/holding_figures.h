// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "ledger/holding_cost.h"
#include "ledger/rate_basis.h"
#include "prices/holding_returns.h"
#include "prices/metal_prices.h"
#include "prices/valuation.h"
#include "records/daily_archive.h"

namespace velmora {

// What the History tab counts now: the archive's newest closes and the
// newest rates (newer_rates), live prices for a metal it has no close of.
struct ValuedNow {
    MetalPrices prices;
    ExchangeRates rates;
};
ValuedNow valued_now(const DailyArchive& archive, const MetalPrices& live, const std::string& display_currency,
                     const RateBasis& basis);

// One holding as the History tab counts it, in the display currency.
struct HoldingFigures {
    const JsonValue* item = nullptr;
    std::optional<Metal> metal;  // none: worth its price
    double pure_grams = 0.0;
    // What was paid, dealer fee included, at the rates of the day it was
    // first owned (cost.day, first_owned_day: "" when unknown).
    DatedAmount cost;
    double value = 0.0;  // at valued_now
    bool finite = true;  // weight, price and value are numbers; else counted in no sum
    bool at_market = false;  // a metal holding worth its market value by the Settings choice
    std::optional<PaidAndMelt> bought;  // in US dollars on the purchase day
    double gain() const { return value - cost.amount; }
};

// The holdings the table shows as complete, in collection order.
// Under MarketRule::wherever_given a metal holding given a market value is
// worth it (at_market), and still counts its fine metal.
std::vector<HoldingFigures> holding_figures(const RecordList& items, const DailyArchive& archive,
                                            const ValuedNow& now, const std::string& display_currency,
                                            MarketRule rule = MarketRule::collectibles_only);

// What the holdings counted in every sum (finite) add up to.
struct HoldingsTotal {
    double value = 0.0;
    double cost = 0.0;
    bool estimated = false;  // some cost is at a rate other than its purchase day's
};
HoldingsTotal total_of(const std::vector<HoldingFigures>& holdings);

}  // namespace velmora
