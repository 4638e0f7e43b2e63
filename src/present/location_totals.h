// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "prices/metal_prices.h"
#include "prices/valuation.h"
#include "records/daily_archive.h"

namespace velmora {

// What one place holds, in the display currency: each location in its
// list's order, then the holdings no location names ("No location", shown
// only when there are some).
struct LocationTotal {
    std::optional<std::int64_t> id;
    std::string name;
    double pieces = 0;
    std::array<double, kMetals.size()> fine_grams{};  // in kMetals' order
    double melt = 0;     // complete metal holdings at the prices
    double market = 0;   // the market values given, converted
    double insured = 0;  // per holding the higher of the two (with neither: what it cost)
    double cost = 0;     // as paid, dealer fees included, at each purchase day's rate
    bool cost_estimated = false;
    std::optional<double> limit;    // the insured limit, converted
    std::optional<double> over_by;  // insured above the limit
};

struct LocationInputs {
    const RecordList& items;
    const RecordList& locations;
    const MetalPrices& prices;
    const std::string& currency;
    const ExchangeRates& rates;
    const DailyArchive& archive;
};

std::vector<LocationTotal> location_totals(const LocationInputs& in);

// The name a total is shown by: its own, or with names masked "Location N"
// by its place among the totals (counted from 0 here, from 1 on screen).
std::string shown_location_name(const LocationTotal& total, size_t place, bool mask_names);

// "⚠ Bank box over the limit by NZD 1,200.00", once per location over its limit.
std::vector<std::string> over_limit_lines(const std::vector<LocationTotal>& totals,
                                          const std::function<std::string(double)>& money, bool mask_names = false);

}  // namespace velmora
