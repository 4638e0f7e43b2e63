// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>

#include "records/daily_archive.h"
#include "present/chart_contents.h"
#include "present/history_inputs.h"

namespace velmora {

inline constexpr const char* kHistoryViews[] = {"Collection Value", "Gold Price",      "Silver Price",
                                                "Platinum Price",   "Palladium Price", "Copper Price"};
inline constexpr const char* kHistoryPeriods[] = {"1 Month", "6 Months", "1 Year", "5 Years", "All"};
inline constexpr const char* kNoDailyHistory =
    "No daily history yet: it is fetched when the quotes service can be reached";

// The first day a period shows; "" for all days.
std::string period_start(const std::string& period, const std::string& today);

// The collection's value and cost by day (worth_by_day), or one metal's
// close by day in the display currency at each day's rate.
// The figures, when given, spare working out each holding's cost again.
ChartDescription describe_history_chart(const std::string& view, const std::string& period, const HistoryInputs& in,
                                        const HistoryFigures* figures = nullptr);

}  // namespace velmora
