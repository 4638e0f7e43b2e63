// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <array>
#include <string>
#include <vector>

#include "prices/metal_prices.h"
#include "store/daily_archive.h"

namespace velmora {

inline constexpr std::array<const char*, 7> kHistoryColumns = {
    "Item", "Metal", "Cost", "Value Now", "Gain/Loss", "Premium Paid", "Annual Return"};

struct HistoryRow {
    enum class Kind { Holding, MetalTotal, CollectionTotal } kind = Kind::Holding;
    std::array<std::string, kHistoryColumns.size()> cells;
    bool loss = false;  // the gain is below zero
    bool unknown = false;  // the gain is not a number: neither gain nor loss
};

struct HistoryTableInputs {
    const RecordList& items;
    const DailyArchive& archive;
    const MetalPrices& prices;  // the current prices, in the display currency
    const std::string& currency;
    const ExchangeRates& rates;  // the current rates
    const std::string& symbol;
    const std::string& today;  // "YYYY-MM-DD"
};

// The holdings grouped by metal (gold, silver, platinum, palladium, copper,
// then everything valued at its cost), each group followed by its total,
// then the collection's total. Cost, value and gain are the Portfolio tab's.
// The premium is what was paid over the melt value on the purchase day; a
// group's premium weighs its holdings by what they cost. The annual return
// is money-weighted: each holding's cost, at the rates of the day it was
// first owned, paid that day, against its value today.
std::vector<HistoryRow> history_table(const HistoryTableInputs& in);

}  // namespace velmora
