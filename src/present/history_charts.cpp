// SPDX-License-Identifier: GPL-3.0-or-later
#include "present/history_charts.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "prices/currency.h"
#include "ledger/worth_by_day.h"
#include "prices/metal_prices.h"
#include "records/item_fields.h"
#include "files/local_time.h"

namespace velmora {
namespace {

// Builds the History tab's charts of daily points from the archive. describe_history_chart picks a
// metal or the collection by the view's name, and the chosen builder turns each day of the period
// into a point, noting the first and last day drawn. The tick marks are laid between those two
// days once all points are in. Where nothing is left to draw, the builder returns a message under
// the chart's title instead.
constexpr const char* kDayFormat = "yyyy-MM-dd";

// Noon, so that the day a point is drawn on is its own in any time zone.
double noon_ms(const std::string& day)
{
    const auto moment = moment_of_stamp(day + " 12:00:00");
    return moment ? static_cast<double>(*moment) * 1000.0 : 0.0;
}

// One metal with a close is enough; an archive that holds only exchange rates counts as having no
// history.
bool has_metal_days(const DailyArchive& archive)
{
    for (size_t m = 0; m < kMetalNames.size(); ++m)
        if (const DailySeries* series = archive.of(kArchiveSymbols[m]); series && !series->days.empty())
            return true;
    return false;
}

// The days a chart's points span, as its time axis shows them.
void mark_day(ChartDescription& d, const std::string& day)
{
    // The first day is set once and the last is overwritten on each call, so days must be passed
    // in ascending order.
    if (d.first_day.empty())
        d.first_day = day;
    d.last_day = day;
}

// Marks at noon, where the points of their days stand; lines that read on the plot.
void place_ticks(ChartDescription& d)
{
    // Needs the final first and last day, so it runs after the loop that marks them.
    d.day_ticks = day_ticks(d.first_day, d.last_day);
    for (DayTick& tick : d.day_ticks)
        tick.time_ms = noon_ms(tick.day);
    d.readable_lines = true;
}

// A period ends today: a day after it in the archive is not shown.
bool after_today(const std::string& day, const std::string& today) { return is_calendar_date(today) && day > today; }

ChartDescription collection_chart(const std::string& period, const HistoryInputs& in, const HistoryFigures* figures)
{
    const std::string title = "Collection Value by Day (" + in.currency + ")";
    if (!has_metal_days(in.archive))
        return message_chart(kNoDailyHistory, title);
    size_t not_finite = 0;
    // With figures at hand the chart takes their rates and costs, so it agrees with the tables
    // made from them; without them it uses the current rates and passes no costs.
    const std::vector<DayWorth> worth = worth_by_day(
        {in.items, in.sales, in.archive, in.currency, figures ? figures->now.rates : in.rates,
         figures ? &figures->item_costs : nullptr, in.rule},
        &not_finite);
    if (worth.empty())
        return message_chart(in.items.empty() && in.sales.empty() ? "No holdings yet: add items to see what they were worth each day"
                                              : "No daily closes since your first purchase yet",
                             title);
    ChartDescription d;
    d.daily = true;
    d.title = title;
    d.note = left_out_note(not_finite);
    d.value_axis_label = "Value (" + in.currency + ")";
    d.time_format = kDayFormat;
    d.legend = true;
    ChartSeries value{"Value", "#008000", 2, 0, false, 1.0, {}};
    ChartSeries cost{"Cost", "#808080", 1.5, 0, true, 1.0, {}};
    const std::string start = period_start(period, in.today);
    for (const DayWorth& day : worth) {
        // Days compare as text, which is date order for "YYYY-MM-DD". An empty start sorts before
        // every day and so keeps them all.
        if (day.day < start || after_today(day.day, in.today))
            continue;
        if (!std::isfinite(day.value) || !std::isfinite(day.cost))
            continue;  // closes so high that the sum overflows
        const double at = noon_ms(day.day);
        value.points.push_back({at, day.value});
        cost.points.push_back({at, day.cost});
        mark_day(d, day.day);
    }
    // There can be days of worth and still none inside the chosen period, which gets a message of
    // its own.
    if (value.points.empty())
        return message_chart("No daily closes in this period", title);
    place_ticks(d);
    d.lines.push_back(std::move(value));
    d.lines.push_back(std::move(cost));
    return d;
}

// The one index selects the name, the archive symbol and the line colour, so those three tables
// must keep the same order.
ChartDescription metal_chart(size_t metal, const std::string& period, const HistoryInputs& in)
{
    const std::string title = std::string(kMetalNames[metal]) + " Price by Day (" + in.currency + ")";
    const DailySeries* closes = in.archive.of(kArchiveSymbols[metal]);
    if (!closes || closes->days.empty())
        return message_chart(kNoDailyHistory, title);
    ChartDescription d;
    d.daily = true;
    d.title = title;
    // The metal at index 4 is labelled per pound and the others per ounce, so this test depends on
    // the order of kMetalNames.
    d.value_axis_label = std::string(metal == 4 ? "Price per lb (" : "Price per oz (") + in.currency + ")";
    d.time_format = kDayFormat;
    ChartSeries line{"", kMetalLineColours[metal], 2, 0, false, 1.0, {}};
    // The display currency's rate on each day; US dollars need none.
    const bool in_dollars = in.currency == "USD";
    CarriedClose rates(in_dollars ? nullptr : in.archive.of(in.currency + "=X"));
    const std::string start = period_start(period, in.today);
    for (const auto& [day, close] : closes->days) {
        // Moved on before the test below, which needs to know whether this day has a rate to use.
        rates.advance_to(day);
        // In another currency, a day before the first known rate is left out, as its dollar price
        // would not fit the axis.
        if (day < start || after_today(day, in.today) || (!in_dollars && !rates.last()))
            continue;
        // A table for this one day, with the dollar as its base. When dollars are displayed, both
        // entries are USD at 1.0.
        const ExchangeRates that_day{{"USD", 1.0}, {in.currency, in_dollars ? 1.0 : *rates.last()}};
        line.points.push_back(
            {noon_ms(day), convert_currency(that_day, Number::of_real(close), "USD", in.currency).as_double()});
        mark_day(d, day);
    }
    if (line.points.empty())
        return message_chart("No daily closes in this period", title);
    place_ticks(d);
    d.lines.push_back(std::move(line));
    return d;
}

}  // namespace

// Counts back from today, and the day it lands on is itself shown: "7 Days" on 2026-03-10 starts
// at 2026-03-03. A period that is not in the table, such as "All", has no lower limit.
std::string period_start(const std::string& period, const std::string& today)
{
    const struct {
        const char* period;
        long days;
    } spans[] = {{"7 Days", 7},    {"30 Days", 30},   {"90 Days", 90},
                 {"1 Month", 31}, {"6 Months", 183}, {"1 Year", 366}, {"5 Years", 5 * 365 + 1}};
    // Without a valid today there is nothing to count back from, so all days are shown.
    if (!is_calendar_date(today))
        return {};
    for (const auto& span : spans)
        if (period == span.period)
            return add_days(today, -span.days);
    return {};
}

ChartDescription describe_history_chart(const std::string& view, const std::string& period, const HistoryInputs& in,
                                        const HistoryFigures* figures)
{
    ChartDescription d;
    d.daily = true;
    // A view matches as a metal's name followed by " Price"; any other text falls through to the
    // collection's chart.
    const auto metal = std::find_if(kMetalNames.begin(), kMetalNames.end(),
                                    [&](const char* name) { return view == std::string(name) + " Price"; });
    if (metal != kMetalNames.end())
        d = metal_chart(static_cast<size_t>(metal - kMetalNames.begin()), period, in);
    else
        d = collection_chart(period, in, figures);
    // Set after the builders, because their result replaces the whole description; this way
    // message charts get the settings too.
    d.value_label_prefix = value_label_prefix(in.money);
    d.values_hidden = in.money.is_masked();
    return d;
}

}  // namespace velmora
