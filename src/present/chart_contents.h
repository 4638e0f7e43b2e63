// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "prices/currency.h"
#include "prices/valuation.h"
#include "present/chart_ticks.h"
#include "json/json_value.h"
#include "records/money_format.h"

namespace velmora {

inline constexpr const char* kChartKinds[] = {"Portfolio Value", "Gold Price",       "Silver Price",
                                              "Platinum Price",  "Palladium Price",  "Copper Price",
                                              "Metal Comparison", "Portfolio Allocation"};
inline constexpr const char* kChartPeriods[] = {"7 Days", "30 Days", "90 Days", "1 Year"};
// Line colours in metal order: the pie's silver, platinum and palladium
// greys are nearly the same on a chart of lines, so the lines take distinct hues.
inline constexpr const char* kMetalLineColours[] = {"#FFD700", "#8C8C8C", "#4F81BD", "#8064A2", "#B87333"};

struct ChartPoint {
    double time_ms;  // local time of the snapshot, milliseconds since the epoch
    double value;
};

struct ChartSeries {
    std::string label;  // empty: not in the legend
    std::string colour;
    double width = 2;
    double marker_size = 3;  // 0: no markers
    bool dashed = false;
    double opacity = 1.0;
    std::vector<ChartPoint> points;
};

struct PieSlice {
    std::string label;
    std::string percent;  // "62.5%"
    std::string colour;
    double value = 0;
};

// What one chart shows, with nothing of a toolkit in it.
struct ChartDescription {
    bool drawable = true;  // false: damaged data, the chart area stays empty
    std::string problem;
    std::string title;
    std::string note;  // a line under the title: what the chart leaves out
    std::string value_axis_label;
    std::string time_format = "yyyy-MM-dd HH:mm:ss";  // of the time axis labels
    std::optional<std::string> message;  // a centred text instead of a chart
    std::vector<ChartSeries> lines;
    std::vector<PieSlice> slices;  // the allocation pie, first slice at the top
    bool legend = false;
    // A time axis of days marked on calendar boundaries and ending at the
    // last day shown; empty: the toolkit's own date labels.
    std::vector<DayTick> day_ticks;
    std::string first_day, last_day;
    // Set when amounts read with the currency's own symbol: the value axis
    // labels start with it and group thousands ("NZ$25,000").
    std::string value_label_prefix;
    // Discreet mode: the value axis shows no labels (the lines stay).
    bool values_hidden = false;
    // Lines drawn with at least 3:1 contrast against the plot's background.
    bool readable_lines = false;
    // One point per day (the daily archive's), not per price snapshot.
    bool daily = false;
};

// The note of a chart that leaves out items whose value is not a finite
// number (a weight typed as "inf"); empty when none is left out.
std::string left_out_note(size_t items);

// Number of newest snapshots a period shows.
size_t snapshots_for_period(const std::string& period);

struct ChartInputs {
    const RecordList& price_history;
    const RecordList& items;
    const std::string& currency;  // the display currency
    const ExchangeRates& rates;
    const std::string& symbol;  // of the axis titles
    MoneyFormat money = {};     // of the value axis labels
    MarketRule rule = MarketRule::collectibles_only;  // which holdings a market value prices
};

// What the value axis labels start with: the currency's own symbol when
// amounts are readable, else nothing.
std::string value_label_prefix(const MoneyFormat& money);

// A chart that shows a centred text under its title.
ChartDescription message_chart(const std::string& text, const std::string& title = {});

ChartDescription describe_chart(const std::string& kind, const std::string& period, const ChartInputs& in);

// Least-squares straight line over positions 0..n-1, evaluated at each.
std::vector<double> linear_trend(const std::vector<double>& values);

}  // namespace velmora
