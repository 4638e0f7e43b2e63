// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "present/chart_contents.h"
#include "records/money_format.h"

namespace velmora {

// What pointing at a line chart reads: the day (or moment) of the points
// nearest the pointer and each series' value there.
struct ChartReadout {
    double time_ms = 0;    // where the vertical line goes
    std::string heading;   // "2026-12-15", or "2026-12-15 14:02" for snapshots
    std::vector<std::string> lines;  // "Gold: $4503.99"
};

// None off the chart's time span, or for a chart without lines.
std::optional<ChartReadout> readout_at(const ChartDescription& chart, double time_ms, const MoneyFormat& money);

}  // namespace velmora
