// SPDX-License-Identifier: GPL-3.0-or-later
#include "present/chart_days.h"

#include <algorithm>

#include "files/local_time.h"
#include "present/history_charts.h"
#include "prices/metal_prices.h"

namespace velmora {
namespace {

// The snapshots chart of the same kind and period, which the daily closes
// continue with today's live prices.
std::vector<ChartPoint> today_points(const ChartDescription& snapshots, size_t line, const std::string& today)
{
    std::vector<ChartPoint> points;
    // A message chart has no lines, so it contributes no points.
    if (line >= snapshots.lines.size())
        return points;
    const auto start = moment_of_stamp(today + " 00:00:00");
    if (!start)
        return points;
    // Keeps points from local midnight on. The snapshots chart is already cut to its period, so "7
    // Days" can yield at most seven points here.
    for (const ChartPoint& p : snapshots.lines[line].points)
        if (p.time_ms >= static_cast<double>(*start) * 1000.0)
            points.push_back(p);
    return points;
}

// Also false for a description left at its defaults, which is how an unknown kind ends up at the
// snapshots chart.
bool has_daily_closes(const ChartDescription& d) { return !d.message && !d.lines.empty(); }

// Lines that already have a label, such as "Trend", keep it. With no label left empty, the legend
// can be switched on.
void name_every_line(ChartDescription& d, const std::string& name)
{
    for (ChartSeries& line : d.lines)
        if (line.label.empty())
            line.label = name;
    d.legend = true;
}

}  // namespace

ChartDescription describe_chart_by_days(const std::string& kind, const std::string& period, const ChartInputs& chart,
                                        const HistoryInputs& history)
{
    // Built first because it serves three times: as the answer for damaged data, as the source of
    // today's points and as the fallback without daily closes.
    const ChartDescription snapshots = describe_chart(kind, period, chart);
    if (kind == "Portfolio Allocation" || !snapshots.drawable)
        return snapshots;
    const auto metal = std::find_if(kMetalNames.begin(), kMetalNames.end(),
                                    [&](const char* name) { return kind == std::string(name) + " Price"; });
    ChartDescription days;
    if (kind == "Portfolio Value") {
        days = describe_history_chart("Collection Value", period, history);
        if (has_daily_closes(days)) {
            // The value line goes on with today's snapshots; the cost line stands as it is.
            for (const ChartPoint& p : today_points(snapshots, 0, history.today))
                days.lines[0].points.push_back(p);
        }
    } else if (metal != kMetalNames.end()) {
        days = describe_history_chart(kind, period, history);
        if (has_daily_closes(days)) {
            for (const ChartPoint& p : today_points(snapshots, 0, history.today))
                days.lines[0].points.push_back(p);
            name_every_line(days, *metal);
        }
    } else if (kind == "Metal Comparison") {
        const char* labels[] = {"Gold", "Silver", "Platinum", "Palladium", "Copper (x100)"};
        for (size_t m = 0; m < kMetalNames.size(); ++m) {
            ChartDescription one = describe_history_chart(std::string(kMetalNames[m]) + " Price", period, history);
            // A metal without daily closes is skipped and the others are still drawn; labels[m]
            // keeps their names right.
            if (!has_daily_closes(one))
                continue;
            ChartSeries line = one.lines.front();
            line.label = labels[m];
            // Copper per pound is drawn a hundredfold, as the snapshots' comparison draws it.
            if (m == 4)
                for (ChartPoint& p : line.points)
                    p.value *= 100;
            // Appended after the scaling, because the snapshots' copper is already a hundredfold.
            // A daily close of 4 becomes 400 and joins points such as 380.
            for (const ChartPoint& p : today_points(snapshots, m, history.today))
                line.points.push_back(p);
            // The first metal that has closes lends its axis settings to the whole chart; its own
            // line is cleared, as the labelled copy is pushed below.
            if (days.lines.empty()) {
                days = one;
                days.lines.clear();
                days.title = "Metal Price Comparison by Day (" + history.currency + ")";
                days.value_axis_label = "Price (" + chart.symbol + ")";
            }
            days.lines.push_back(std::move(line));
        }
        // The message is not shown itself: it makes has_daily_closes fail, so the snapshots chart
        // is returned.
        if (!days.lines.empty())
            days.legend = true;
        else
            days = message_chart(kNoDailyHistory);
    }
    if (!has_daily_closes(days)) {
        ChartDescription shown = snapshots;
        if (!shown.message) {
            // Counts the points drawn and not the days: "7 Days" over 40 snapshots says "last 7
            // price updates".
            const size_t n = shown.lines.empty() ? 0 : shown.lines.front().points.size();
            const std::string said = "last " + std::to_string(n) + " price updates (daily prices not yet fetched)";
            // An earlier note, such as that of items left out, stays in front.
            shown.note = shown.note.empty() ? said : shown.note + "; " + said;
            name_every_line(shown, metal != kMetalNames.end() ? *metal : "Value");
        }
        return shown;
    }
    // The snapshots chart got both settings in describe_chart; the daily one takes them here from
    // the same money format.
    days.value_label_prefix = value_label_prefix(chart.money);
    days.values_hidden = chart.money.is_masked();
    return days;
}

}  // namespace velmora
