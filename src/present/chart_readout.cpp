// SPDX-License-Identifier: GPL-3.0-or-later
#include "present/chart_readout.h"

#include <algorithm>
#include <cmath>
#include <ctime>

#include "files/local_time.h"

namespace velmora {
namespace {

// Turns a time on a line chart into a heading and one line of text per series. readout_at rejects
// times outside the span of all series, then asks nearest for the closest point of each, and the
// first series that has points sets the heading and the marker's time. The search is binary, so
// each series must hold its points in ascending time order.
const ChartPoint* nearest(const std::vector<ChartPoint>& points, double time_ms)
{
    if (points.empty())
        return nullptr;
    const auto after = std::lower_bound(points.begin(), points.end(), time_ms,
                                        [](const ChartPoint& p, double t) { return p.time_ms < t; });
    if (after == points.begin())
        return &*after;
    if (after == points.end())
        return &points.back();
    const auto before = after - 1;
    // A tie goes to the earlier point: 1500 between 1000 and 2000 picks 1000.
    return time_ms - before->time_ms <= after->time_ms - time_ms ? &*before : &*after;
}

}  // namespace

std::optional<ChartReadout> readout_at(const ChartDescription& chart, double time_ms, const MoneyFormat& money)
{
    if (!chart.drawable || chart.message || chart.lines.empty())
        return std::nullopt;
    double first = INFINITY;
    double last = -INFINITY;
    for (const ChartSeries& series : chart.lines)
        if (!series.points.empty()) {
            first = std::min(first, series.points.front().time_ms);
            last = std::max(last, series.points.back().time_ms);
        }
    // Without any points first stays above last, which the negated test catches.
    if (!(first <= last) || time_ms < first || time_ms > last)
        return std::nullopt;

    ChartReadout readout;
    bool placed = false;
    for (const ChartSeries& series : chart.lines) {
        const ChartPoint* point = nearest(series.points, time_ms);
        if (!point)
            continue;
        if (!placed) {
            placed = true;
            readout.time_ms = point->time_ms;
            const auto moment = static_cast<std::time_t>(std::floor(point->time_ms / 1000.0));
            readout.heading = format_local_time(moment, chart.daily || !chart.day_ticks.empty() ? "%Y-%m-%d" : "%Y-%m-%d %H:%M");
        }
        // A series without a label is named after the chart.
        const std::string name = series.label.empty() ? chart.title : series.label;
        readout.lines.push_back(name + ": " + money.amount(point->value));
    }
    if (!placed)
        return std::nullopt;
    return readout;
}

}  // namespace velmora
