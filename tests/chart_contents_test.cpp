// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include "prices/metal_prices.h"
#include "json/json_reader.h"
#include "support/temp_work_dir.h"
#include "present/chart_contents.h"
#include "present/chart_readout.h"
#include "files/local_time.h"

namespace velmora {
namespace {

// Checks what a chart is to show before anything is drawn. Helpers turn JSON text into snapshots
// and items, describe_chart turns those into titles, lines, slices or a message, and the tests
// compare the description with expected values. Price charts draw on the snapshots, portfolio
// charts on the items, valued at each snapshot where time matters. The last test instead builds a
// description by hand and asks readout_at what a given moment reads. The tests share only
// constants, so their order is free; the currency cases rest on the default rates held here, at
// 1.65 NZD to the US dollar.
const ExchangeRates kRates = default_exchange_rates();

using test::parse_list;

// Makes count snapshots one second apart from 10:00:00, gold rising by 1 from 3000, so a point's
// value tells which snapshot it came from: index 99 is stamped 10:01:39 with gold at 3099.0. Keep
// count at 3600 or below, as the minutes would reach 60 after that; 0 gives an empty list.
RecordList history_of(int count)
{
    std::string json = "[";
    for (int i = 0; i < count; ++i) {
        char stamp[32];
        std::snprintf(stamp, sizeof stamp, "2024-01-01 10:%02d:%02d", i / 60, i % 60);
        // The comma goes before each element but the first, which keeps the array valid JSON for a
        // count of 0 or 1 too. The ".0" that opens the next piece of text completes the gold price
        // as a real number.
        json += std::string(i ? "," : "") + R"({"timestamp": ")" + stamp + R"(", "gold_price": )" +
                std::to_string(3000 + i) + R"(.0, "silver_price": 40.0, "platinum_price": 1500.0,
                "palladium_price": 1800.0, "copper_price": 6.0, "currency": "NZD"})";
    }
    return parse_list(json + "]");
}

// Describes a chart at the default rates, with "$" as the symbol whatever the currency. The
// default of NZD is the currency history_of writes, so its prices come through unconverted.
ChartDescription chart(const std::string& kind, const std::string& period, const RecordList& history,
                       const RecordList& items, const std::string& currency = "NZD")
{
    const std::string symbol = "$";
    return describe_chart(kind, period, {history, items, currency, kRates, symbol});
}

// 31.1035 g is one troy ounce, so at purity 1.0 the coin is worth exactly the gold price per
// ounce, far from its purchase price of 100. It states no quantity and counts as one piece.
const char* kGoldCoin = R"([{"id": 1, "name": "g", "metal_type": "Gold", "weight": 31.1035, "purity": 1.0,
                            "purchase_price": 100.0}])";

TEST(ChartContents, PeriodsChooseTheNewestSnapshots)
{
    const RecordList history = history_of(100);
    // With 100 snapshots, "1 Year" can show no more than those 100, and a period the chart does
    // not know falls back to 30.
    const std::pair<const char*, size_t> periods[] = {{"7 Days", 7}, {"30 Days", 30}, {"90 Days", 90}, {"1 Year", 100},
                                                      {"odd", 30}};
    for (const auto& [period, points] : periods) {
        const ChartDescription d = chart("Gold Price", period, history, {});
        ASSERT_EQ(d.lines.size(), 1u);
        EXPECT_EQ(d.lines[0].points.size(), points) << period;
        // 3099.0 is the last snapshot's gold, so a period drops the oldest snapshots and keeps the
        // newest at the end of the line.
        EXPECT_EQ(d.lines[0].points.back().value, 3099.0);
    }
    const ChartDescription gold = chart("Gold Price", "7 Days", history, {});
    EXPECT_EQ(gold.title, "Gold Price History (NZD)");
    EXPECT_EQ(gold.value_axis_label, "Price per oz ($)");
    EXPECT_EQ(gold.lines[0].colour, "#FFD700");
    EXPECT_EQ(gold.lines[0].width, 2);
    EXPECT_EQ(gold.lines[0].marker_size, 3);
    EXPECT_FALSE(gold.legend);
    // Copper is priced by the pound, unlike the gold above, so its axis needs its own unit.
    EXPECT_EQ(chart("Copper Price", "7 Days", history, {}).value_axis_label, "Price per lb ($)");
}

// A label long enough to be cut on a small chart says only what tells the ticks apart.
TEST(ChartContents, TimeLabelsAreAsShortAsTheSpanAllows)
{
    // The snapshots drawn all fall within one day, so the date would be the same on every tick and
    // is left out.
    EXPECT_EQ(chart("Gold Price", "30 Days", history_of(100), {}).time_format, "HH:mm:ss");
    // Only ten seconds apart, but on either side of midnight: a change of date brings the date
    // into the label, however short the span.
    const RecordList two_days = parse_list(R"([
        {"timestamp": "2024-01-01 23:59:50", "gold_price": 3000.0, "silver_price": 40.0, "currency": "NZD"},
        {"timestamp": "2024-01-02 00:00:00", "gold_price": 3001.0, "silver_price": 40.0, "currency": "NZD"}])");
    EXPECT_EQ(chart("Gold Price", "30 Days", two_days, {}).time_format, "yyyy-MM-dd HH:mm");
    EXPECT_EQ(chart("Portfolio Value", "30 Days", two_days, parse_list(kGoldCoin)).time_format, "yyyy-MM-dd HH:mm");
}

TEST(ChartContents, MessagesAndTitles)
{
    // One snapshot is too few for a price chart, which needs two, yet enough for the portfolio's
    // value, as the end of this test shows.
    const RecordList one = history_of(1);
    const RecordList items = parse_list(kGoldCoin);
    // An empty {} in the table binds a reference member to a temporary list, which lives as long
    // as cases because the struct is an aggregate initialised with braces. A constructor added to
    // the struct would end that.
    const struct {
        const char* kind;
        const RecordList& history;
        const RecordList& items;
        const char* message;
        const char* title;
    } cases[] = {
        {"Gold Price", one, items, "Not enough price history data", "Gold Price History"},
        {"Copper Price", one, items, "Not enough price history data", "Copper Price History"},
        {"Metal Comparison", one, items, "Not enough price history data", "Metal Price Comparison"},
        {"Portfolio Value", {}, {}, "No portfolio data available", "Portfolio Value Over Time"},
        {"Portfolio Allocation", {}, {}, "No portfolio data available", "Portfolio Allocation"},
        {"Portfolio Value", {}, items, "Not enough historical data", ""},
    };
    for (const auto& c : cases) {
        const ChartDescription d = chart(c.kind, "30 Days", c.history, c.items);
        // Stops here when there is no message, since the next check dereferences it.
        ASSERT_TRUE(d.message.has_value()) << c.kind;
        EXPECT_EQ(*d.message, c.message) << c.kind;
        EXPECT_EQ(d.title, c.title) << c.kind;
        EXPECT_TRUE(d.lines.empty());
    }

    const ChartDescription single = chart("Portfolio Value", "30 Days", one, items);
    // A single snapshot gives the value line alone: there is no trend through one point, and so no
    // legend.
    ASSERT_EQ(single.lines.size(), 1u);
    EXPECT_EQ(single.lines[0].points.size(), 1u);
    EXPECT_FALSE(single.legend);
    // The comparison is exact, so the expected product is spelled out factor by factor to round as
    // the chart's does, instead of being written as 3000.
    EXPECT_EQ(single.lines[0].points[0].value, 31.1035 * 1.0 * 1 * (3000.0 / 31.1035));
    EXPECT_EQ(single.title, "Portfolio Value Over Time (NZD)");
}

TEST(ChartContents, FallbacksForMissingPrices)
{
    // The snapshots carry gold and silver only. The other metals are still drawn, at fallback
    // prices, so old or partial history leaves no gap.
    const RecordList history = parse_list(R"([
      {"timestamp": "2024-01-01 10:00:00", "gold_price": 100, "silver_price": 1, "currency": "NZD"},
      {"timestamp": "2024-01-01 10:00:10", "gold_price": 100, "silver_price": 1, "currency": "NZD"}])");
    EXPECT_EQ(chart("Platinum Price", "7 Days", history, {}).lines[0].points[0].value, 50);
    EXPECT_EQ(chart("Palladium Price", "7 Days", history, {}).lines[0].points[0].value, 60);
    EXPECT_EQ(chart("Copper Price", "7 Days", history, {}).lines[0].points[0].value, 3.8);
    // All five metals get a line, the missing ones included. Copper is scaled to be readable
    // beside the others: 3.8 x 100 = 380.
    const ChartDescription comparison = chart("Metal Comparison", "7 Days", history, {});
    ASSERT_EQ(comparison.lines.size(), 5u);
    EXPECT_EQ(comparison.lines[4].label, "Copper (x100)");
    EXPECT_DOUBLE_EQ(comparison.lines[4].points[0].value, 380);
    EXPECT_TRUE(comparison.legend);

    // 453.592 g is one pound, so the item's value equals the copper price per pound. Here that is
    // 0.01: the portfolio's fallback for copper is not the 3.8 of the price chart.
    const RecordList copper = parse_list(R"([{"metal_type": "Copper", "weight": 453.592, "purity": 1.0,
                                              "purchase_price": 1}])");
    EXPECT_DOUBLE_EQ(chart("Portfolio Value", "7 Days", history, copper).lines[0].points[0].value, 0.01);
}

TEST(ChartContents, TrendOverPositions)
{
    // A least-squares line over the positions 0, 1, 2: the means are 1 and 7/3, the slope is (4/3
    // + 5/3) / 2 = 3/2, so the line starts at 7/3 - 3/2 = 5/6 and rises by 3/2 a step.
    const std::vector<double> fitted = linear_trend({1, 2, 4});
    ASSERT_EQ(fitted.size(), 3u);
    EXPECT_NEAR(fitted[0], 5.0 / 6.0, 1e-12);
    EXPECT_NEAR(fitted[1], 7.0 / 3.0, 1e-12);
    EXPECT_NEAR(fitted[2], 23.0 / 6.0, 1e-12);

    // The coin's value runs 3000 to 3004 in even steps, so the fitted line must meet the values
    // themselves, up to rounding. The trend is always the second line here, after the unnamed
    // value line.
    const ChartDescription value = chart("Portfolio Value", "7 Days", history_of(5), parse_list(kGoldCoin));
    ASSERT_EQ(value.lines.size(), 2u);
    const ChartSeries& trend = value.lines[1];
    EXPECT_EQ(trend.label, "Trend");
    EXPECT_EQ(trend.colour, "#FF0000");
    EXPECT_TRUE(trend.dashed);
    EXPECT_EQ(trend.opacity, 0.7);
    EXPECT_TRUE(value.lines[0].label.empty());
    EXPECT_EQ(value.lines[0].colour, "#008000");
    EXPECT_EQ(value.lines[0].marker_size, 4);
    EXPECT_NEAR(trend.points[4].value, value.lines[0].points[4].value, 1e-9);  // the points lie on a line
    EXPECT_EQ(trend.points[2].time_ms, value.lines[0].points[2].time_ms);
}

TEST(ChartContents, AllocationSlices)
{
    // One ounce each, so the two gold items merge into one slice of 3900 and platinum makes 950.
    // Platinum is listed first to show that the slices do not follow the order of the items.
    const RecordList items = parse_list(R"([
      {"metal_type": "Platinum", "weight": 31.1035, "purity": 1.0, "purchase_price": 1},
      {"metal_type": "Gold", "weight": 31.1035, "purity": 1.0, "purchase_price": 1},
      {"metal_type": "Gold", "weight": 31.1035, "purity": 1.0, "purchase_price": 1}])");
    const ChartDescription d = chart("Portfolio Allocation", "7 Days", {}, items, "USD");
    ASSERT_EQ(d.slices.size(), 2u);
    EXPECT_EQ(d.slices[0].label, "Gold");
    EXPECT_EQ(d.slices[0].colour, "#FFD700");
    EXPECT_EQ(d.slices[0].percent, "80.4%");  // 3900 of 4850
    EXPECT_EQ(d.slices[1].label, "Platinum");
    EXPECT_EQ(d.slices[1].colour, "#E5E4E2");
    EXPECT_EQ(d.title, "Portfolio Allocation by Metal Type");

    // A collectible without a market value counts at its purchase price, here 0. The total is then
    // 0 and no share can be worked out, so the chart gives the message, with an empty title.
    const RecordList free_coins = parse_list(R"([{"metal_type": "Collectible", "weight": 1, "purity": 1,
                                                  "purchase_price": 0}])");
    const ChartDescription none = chart("Portfolio Allocation", "7 Days", {}, free_coins);
    EXPECT_EQ(none.message, "No portfolio data available");
    EXPECT_EQ(none.title, "");
}

TEST(ChartContents, SnapshotsInAnotherCurrencyAreConverted)
{
    // The same price told three ways: 1000 USD x 1.65 is 1650 NZD, and a snapshot that names no
    // currency stays at 1650 on this NZD chart.
    const RecordList history = parse_list(R"([
      {"timestamp": "2024-01-01 10:00:00", "gold_price": 1650.0, "silver_price": 1, "currency": "NZD"},
      {"timestamp": "2024-01-01 10:00:10", "gold_price": 1000.0, "silver_price": 1, "currency": "USD"},
      {"timestamp": "2024-01-01 10:00:20", "gold_price": 1650.0, "silver_price": 1}])");
    const ChartDescription d = chart("Gold Price", "7 Days", history, {}, "NZD");
    ASSERT_EQ(d.lines[0].points.size(), 3u);
    for (const ChartPoint& p : d.lines[0].points)
        EXPECT_DOUBLE_EQ(p.value, 1650.0);
    const RecordList coin = parse_list(R"([{"metal_type": "Collectible", "weight": 1, "purity": 1,
        "purchase_price": 100, "purchase_currency": "USD"}])");
    EXPECT_DOUBLE_EQ(chart("Portfolio Value", "7 Days", history, coin, "NZD").lines[0].points[0].value, 165.0);
    // Given a market value, a collectible counts at it, as in the table and every total.
    const RecordList graded = parse_list(R"([{"metal_type": "Collectible", "weight": 1, "purity": 1,
        "purchase_price": 100, "purchase_currency": "USD", "quantity": 2, "numismatic_value": 300,
        "numismatic_currency": "USD"}])");
    // The market value is per piece and in its own currency: 2 x 300 USD x 1.65 = 990 NZD, with
    // the purchase price of 100 playing no part.
    EXPECT_DOUBLE_EQ(chart("Portfolio Value", "7 Days", history, graded, "NZD").lines[0].points[0].value,
                     2 * 300 * 1.65);
}

TEST(ChartContents, ItemsWorthNoFiniteAmountAreLeftOutAndNoted)
{
    const RecordList history = history_of(3);
    const RecordList sound = parse_list(kGoldCoin);
    // The first item is the sound coin again; the second has an infinite weight. Summed in, it
    // would make every total infinite and hide the coin.
    const RecordList with_typo = parse_list(R"([{"id": 1, "name": "g", "metal_type": "Gold", "weight": 31.1035,
        "purity": 1.0, "purchase_price": 100.0}, {"id": 2, "name": "t", "metal_type": "Gold", "weight": Infinity,
        "purity": 1.0, "purchase_price": 100.0}])");
    const ChartDescription expected = chart("Portfolio Value", "7 Days", history, sound);
    const ChartDescription shown = chart("Portfolio Value", "7 Days", history, with_typo);
    EXPECT_EQ(expected.note, "");
    EXPECT_EQ(shown.note, "1 item left out: its value is not a finite number");
    ASSERT_EQ(shown.lines.size(), expected.lines.size());
    ASSERT_EQ(shown.lines[0].points.size(), 3u);
    // Compared exactly, point by point: leaving the item out must give the same numbers as never
    // having had it.
    for (size_t i = 0; i < 3; ++i)
        EXPECT_EQ(shown.lines[0].points[i].value, expected.lines[0].points[i].value) << i;

    const ChartDescription pie = chart("Portfolio Allocation", "7 Days", history, with_typo);
    EXPECT_EQ(pie.note, "1 item left out: its value is not a finite number");
    ASSERT_EQ(pie.slices.size(), 1u);
    // The share is taken of the finite items only; an infinite total would leave no meaningful
    // percentage.
    EXPECT_EQ(pie.slices[0].percent, "100.0%");
}

TEST(ChartContents, DamagedDataIsNotDrawn)
{
    // Gold has no fallback as platinum, palladium and copper do: without it even the silver chart
    // is not drawable.
    const RecordList no_gold = parse_list(R"([{"timestamp": "2024-01-01 10:00:00", "silver_price": 1},
                                              {"timestamp": "2024-01-01 10:00:10", "silver_price": 1}])");
    EXPECT_FALSE(chart("Silver Price", "7 Days", no_gold, {}).drawable);
    // One unreadable stamp is enough to refuse the whole chart, though the other snapshot is
    // sound.
    const RecordList bad_time = parse_list(R"([{"timestamp": "yesterday", "gold_price": 1, "silver_price": 1},
                                               {"timestamp": "2024-01-01 10:00:10", "gold_price": 1, "silver_price": 1}])");
    EXPECT_FALSE(chart("Gold Price", "7 Days", bad_time, {}).drawable);
    EXPECT_FALSE(chart("Portfolio Allocation", "7 Days", {}, parse_list(R"([{"metal_type": "Gold"}])")).drawable);
    EXPECT_TRUE(chart("Unknown Kind", "7 Days", {}, {}).lines.empty());
}

TEST(ChartReadout, TheNearestDayOfEachLineOnTheChartsSpan)
{
    ChartDescription chart;
    chart.title = "Gold Price History";
    chart.day_ticks = {DayTick{}};  // a chart of days
    const double day = 24 * 60 * 60 * 1000.0;
    // Points are timed in milliseconds while moment_of_stamp counts seconds, hence the factor.
    // Noon keeps each point well away from midnight, so its date is plain.
    const double noon = *moment_of_stamp("2026-12-14 12:00:00") * 1000.0;
    // Cost has no point on the middle day, so the two lines can have different nearest days at the
    // same moment.
    chart.lines = {ChartSeries{"Value", "#000", 2, 0, false, 1.0, {{noon, 100}, {noon + day, 110}, {noon + 2 * day, 120}}},
                   ChartSeries{"Cost", "#000", 2, 0, true, 1.0, {{noon, 90}, {noon + 2 * day, 95}}}};
    const MoneyFormat money;
    // A moment 0.6 of a day after the first noon is 0.4 from Value's second point, which reads
    // 110, but Cost's next point is 1.4 days off, so Cost stays at 90. One millisecond outside the
    // span, at either end, gives no readout, written here as an empty heading.
    const struct {
        double at;
        std::optional<std::string> heading;
        std::vector<std::string> lines;
    } cases[] = {
        {noon, "2026-12-14", {"Value: $100.00", "Cost: $90.00"}},
        {noon + 0.6 * day, "2026-12-15", {"Value: $110.00", "Cost: $90.00"}},  // Cost's nearest is the 14th
        {noon + 2 * day, "2026-12-16", {"Value: $120.00", "Cost: $95.00"}},
        {noon - 1, std::nullopt, {}},
        {noon + 2 * day + 1, std::nullopt, {}},
    };
    for (const auto& c : cases) {
        const auto readout = readout_at(chart, c.at, money);
        ASSERT_EQ(readout.has_value(), c.heading.has_value()) << c.at;
        if (readout) {
            EXPECT_EQ(readout->heading, *c.heading);
            EXPECT_EQ(readout->lines, c.lines);
        }
    }
    chart.lines[0].label.clear();  // a single unnamed line is named by the chart
    EXPECT_EQ(readout_at(chart, noon, money)->lines[0], "Gold Price History: $100.00");
    EXPECT_EQ(readout_at(chart, noon, MoneyFormat::readable("NZD"))->lines[1], "Cost: NZ$90.00");
    // A chart that is only a message has no line to read, so even a valid moment yields nothing.
    EXPECT_FALSE(readout_at(message_chart("No data"), noon, money));
}

}  // namespace
}  // namespace velmora
