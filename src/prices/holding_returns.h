// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "records/daily_archive.h"

namespace velmora {

// The close of an archive symbol on a day: that day's, else the last one
// before it; none before the series begins or after its last day.
std::optional<double> close_on(const DailyArchive& archive, const std::string& symbol, const std::string& day);

// Units of a currency per US dollar on a day, as close_on finds it; 1 for the
// US dollar, none for a currency the archive does not keep.
std::optional<double> rate_on(const DailyArchive& archive, const std::string& code, const std::string& day);
// The day of the close close_on takes for a day: that day, or the last one
// before it; none where close_on has none.
std::optional<std::string> close_day_on(const DailyArchive& archive, const std::string& symbol, const std::string& day);

// What a holding cost (with its dealer fee) and the melt value of its metal on its purchase day,
// both in US dollars at that day's rate and close; none where premium_paid
// has none.
struct PaidAndMelt {
    double paid = 0.0;
    double melt = 0.0;
    // Paid over melt, in percent.
    double premium() const { return (paid / melt - 1.0) * 100.0; }
};
std::optional<PaidAndMelt> paid_and_melt(const JsonValue& item, const DailyArchive& archive);

// What a holding cost over the melt value of its metal on its purchase day,
// in percent: the purchase price times the quantity against the pure metal
// at that day's close, both in US dollars at that day's rate. None for a
// holding that is no metal or incomplete, whose purchase_date is no date, or
// whose purchase day the archive does not cover.
std::optional<double> premium_paid(const JsonValue& item, const DailyArchive& archive);

// One amount of money on one day: paid out negative, held or received positive.
using CashFlow = std::pair<std::string, double>;

// The money-weighted return of these flows as a yearly rate (0.05 for 5 %):
// the rate at which their values, grown to the last flow's day, sum to
// nothing. None when the flows span under 30 days, have no outflow or no
// inflow, or no such rate exists.
std::optional<double> annual_return(const std::vector<CashFlow>& flows);

}  // namespace velmora
