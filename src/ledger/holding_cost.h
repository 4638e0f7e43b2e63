// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <optional>
#include <string>

#include "prices/currency.h"
#include "prices/metal_prices.h"
#include "records/daily_archive.h"

namespace velmora {

// An amount in the display currency, and whether it had to be taken at
// today's rate because the archive has no rate for its day.
struct DatedAmount {
    double amount = 0.0;
    bool estimated = false;
    std::string day;  // the day whose rate it wanted ("" when the holding has none)
    // When estimated at an older day's rate: that day (a gap in the
    // archive's rates of more than kMaxRateGapDays before day).
    std::string rate_from;
};

// A rate from further back than this before the day it stands for is marked.
inline constexpr long kMaxRateGapDays = 7;

// An amount of a currency on a day in the display currency: at that day's
// rates from the archive, else at the current ones (estimated). The same
// currency needs no rate.
DatedAmount in_display_on(double amount, const std::string& currency, const std::string& day,
                          const DailyArchive& archive, const std::string& display_currency,
                          const ExchangeRates& current);

// What a share of a holding's line cost (price times quantity plus dealer
// fee; share 1 for the whole line) at the rates of the day it was first
// owned.
DatedAmount purchase_cost(const JsonValue& item, double share, const DailyArchive& archive,
                          const std::string& display_currency, const ExchangeRates& current);

// The prices the History tab values at now, in the display currency: each
// metal's newest archive close at the rates given, the live price for a
// metal the archive has no close of.
MetalPrices newest_prices(const DailyArchive& archive, const MetalPrices& live, const std::string& display_currency,
                          const ExchangeRates& rates);

}  // namespace velmora
