// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <vector>

namespace velmora {

// A labelled mark on a time axis of days.
struct DayTick {
    std::string day;    // "YYYY-MM-DD"
    std::string label;  // as shown
    double time_ms = 0;  // where it stands on the axis, filled in by the chart
};

// Marks on calendar boundaries between two days (inclusive), few enough to
// read: the 1st and 15th of each month over up to ten weeks, month starts
// (every 1, 2, 3 or 6 months) over up to three years, year starts (every
// 1, 2, 5 or 10 years) beyond. Empty when the days are not dates.
std::vector<DayTick> day_ticks(const std::string& first, const std::string& last);

// A printf format for value-axis labels a step apart: no decimals for whole
// steps ("45000", not "45000.0"), else as many as the step needs.
std::string value_label_format(double step);

}  // namespace velmora
