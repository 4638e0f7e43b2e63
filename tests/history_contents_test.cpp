// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "prices/holding_returns.h"
#include "files/local_time.h"
#include "support/daily_closes.h"
#include "support/temp_work_dir.h"
#include "present/chart_contents.h"
#include "present/history_charts.h"
#include "present/history_table.h"
#include "present/metal_summary.h"
#include "present/portfolio_contents.h"
#include "json/number_text.h"

namespace velmora {
namespace {

// Feeds small hand-made holdings, sales and daily closes to the chart and table builders and
// compares the text and numbers they give with figures worked out by hand. Chart and table are
// built from the same HistoryInputs, so several tests also check that the chart's last point
// agrees with the table's total. history_figures computes the figures of each holding, and
// history_table and metal_summary can take them along with the inputs they came from. Those inputs
// carry a fixed current day, so periods and returns do not depend on the clock.
std::string day_of_point(const ChartPoint& point)
{
    // Points carry milliseconds and time_t counts seconds. The day is read in local time, so a
    // point has to be placed by local time as well to come back as the day it stands for.
    return format_local_time(static_cast<std::time_t>(point.time_ms / 1000), "%Y-%m-%d");
}

const std::string kToday = "2026-12-15";
const std::string kNzd = "NZD";
const std::string kUsd = "USD";
const std::string kEur = "EUR";
const std::string kSymbol = "$";
const RecordList kNoSales;
const MetalPrices kNoLivePrices;
// Has no rate but the dollar's own, so with these rates a figure in another currency has to get
// its rate from the archive.
const ExchangeRates kDollarOnly{{"USD", 1.0}};
const std::string kBuiltIn;

// What the charts read: holdings and the archive, no sales, no kept rates.
HistoryInputs inputs(const RecordList& items, const DailyArchive& archive, const std::string& currency)
{
    return {items, kNoSales, archive, kNoLivePrices, currency, kDollarOnly, kBuiltIn, kSymbol, kToday};
}

TEST(HistoryCharts, CollectionValueAndCostByDayWithinThePeriod)
{
    // 31.1035 g at purity 1 is one troy ounce, so in USD the value on a day is simply that day's
    // close, and expected values can be read straight from the archive below.
    const RecordList items = test::parse_list(R"([
      {"id": 1, "name": "Kiwi", "metal_type": "Gold", "weight": 31.1035, "purity": 1, "purchase_price": 3000,
       "purchase_currency": "USD", "purchase_date": "2026-10-01"}])");
    const DailyArchive archive = test::archive_of({{"GC=F", {{"2026-09-30", 2000.0}, {"2026-11-13", 2100.0},
                                                       {"2026-11-16", 2200.0}, {"2026-12-14", 2300.0}}}});
    const HistoryInputs in = inputs(items, archive, kUsd);

    const ChartDescription all = describe_history_chart("Collection Value", "All", in);
    EXPECT_EQ(all.title, "Collection Value by Day (USD)");
    EXPECT_EQ(all.value_axis_label, "Value (USD)");
    EXPECT_EQ(all.time_format, "yyyy-MM-dd");
    ASSERT_EQ(all.lines.size(), 2u);
    EXPECT_EQ(all.lines[0].label, "Value");
    EXPECT_EQ(all.lines[1].label, "Cost");
    ASSERT_EQ(all.lines[0].points.size(), 3u);  // nothing owned on the 30th of September
    EXPECT_EQ(day_of_point(all.lines[0].points[0]), "2026-11-13");
    EXPECT_DOUBLE_EQ(all.lines[0].points[0].value, 2100.0);
    EXPECT_DOUBLE_EQ(all.lines[1].points[0].value, 3000.0);
    EXPECT_EQ(day_of_point(all.lines[0].points[2]), "2026-12-14");

    // A month back from the 15th of December is the 14th of November.
    const ChartDescription month = describe_history_chart("Collection Value", "1 Month", in);
    // Of the three days owned, the 13th of November falls one day before the period's start, which
    // leaves the 16th of November and the 14th of December.
    ASSERT_EQ(month.lines.size(), 2u);
    ASSERT_EQ(month.lines[0].points.size(), 2u);
    EXPECT_EQ(day_of_point(month.lines[0].points[0]), "2026-11-16");
    // A period ends today, whatever days after it a file may hold.
    const DailyArchive ahead = test::archive_of({{"GC=F", {{"2026-12-14", 2300.0}, {"2026-12-16", 2310.0}}}});
    const ChartDescription gold = describe_history_chart("Gold Price", "1 Month", inputs(items, ahead, kUsd));
    ASSERT_EQ(gold.lines.size(), 1u);
    ASSERT_EQ(gold.lines[0].points.size(), 1u);
    EXPECT_EQ(day_of_point(gold.lines[0].points[0]), "2026-12-14");
    // Periods step back by calendar months and years and keep the day of the month. "All" has no
    // start, which is given as an empty string.
    EXPECT_EQ(period_start("6 Months", kToday), "2026-06-15");
    EXPECT_EQ(period_start("5 Years", kToday), "2021-12-15");
    EXPECT_EQ(period_start("All", kToday), "");
}

TEST(HistoryCharts, EmptyStatesSayWhatIsMissing)
{
    const RecordList none;
    const RecordList items = test::parse_list(R"([
      {"id": 1, "name": "Kiwi", "metal_type": "Gold", "weight": 31.1, "purity": 1, "purchase_price": 3000,
       "purchase_date": "2020-01-02"}])");
    const DailyArchive empty = empty_archive();
    // Its one day, 2021-03-01, is older than both periods tried with it: five years back from
    // kToday is 2021-12-15. The archive has data, then, but none to show, which calls for another
    // message than an empty archive.
    const DailyArchive old = test::archive_of({{"GC=F", {{"2021-03-01", 1700.0}}}, {"NZD=X", {{"2021-03-01", 1.4}}}});
    const struct {
        const RecordList& items;
        const DailyArchive& archive;
        const char* view;
        const char* period;
        std::string message;
    } cases[] = {
        {items, empty, "Collection Value", "1 Year", kNoDailyHistory},
        {items, empty, "Silver Price", "1 Year", kNoDailyHistory},
        {none, old, "Collection Value", "All", "No holdings yet: add items to see what they were worth each day"},
        {items, old, "Collection Value", "1 Year", "No daily closes in this period"},
        {items, old, "Gold Price", "5 Years", "No daily closes in this period"},
    };
    for (const auto& c : cases) {
        const ChartDescription d = describe_history_chart(c.view, c.period, inputs(c.items, c.archive, kNzd));
        // The message is optional and is dereferenced on the next line, so the test has to stop
        // here when there is none.
        ASSERT_TRUE(d.message) << c.view << " " << c.period;
        EXPECT_EQ(*d.message, c.message) << c.view << " " << c.period;
        EXPECT_TRUE(d.lines.empty());
    }
    // The same holdings and archive over "All" do reach the 2021 close, so the messages above came
    // from the period and not from the data.
    const ChartDescription shown = describe_history_chart("Gold Price", "All", inputs(items, old, kNzd));
    EXPECT_FALSE(shown.message);
}

TEST(HistoryCharts, MetalPriceInTheDisplayCurrencyAtEachDaysRate)
{
    const RecordList none;
    const DailyArchive archive = test::archive_of({
        {"HG=F", {{"2026-12-01", 4.0}, {"2026-12-02", 4.5}, {"2026-12-03", 5.0}, {"2026-12-04", 5.5}}},
        {"EUR=X", {{"2026-12-02", 0.8}, {"2026-12-04", 0.9}}},  // none on the 1st, the 2nd's carried to the 3rd
    });
    // The 1st has a close but no rate on or before it, so it is dropped and not converted at a
    // later rate. The 3rd takes the 2nd's 0.8: the points are 4.5 x 0.8 = 3.6, 5.0 x 0.8 = 4.0 and
    // 5.5 x 0.9 = 4.95.
    const ChartDescription eur = describe_history_chart("Copper Price", "All", inputs(none, archive, kEur));
    EXPECT_EQ(eur.title, "Copper Price by Day (EUR)");
    EXPECT_EQ(eur.value_axis_label, "Price per lb (EUR)");
    ASSERT_EQ(eur.lines.size(), 1u);
    const auto& points = eur.lines[0].points;
    ASSERT_EQ(points.size(), 3u);
    EXPECT_EQ(day_of_point(points[0]), "2026-12-02");
    EXPECT_DOUBLE_EQ(points[0].value, 4.5 * 0.8);
    EXPECT_DOUBLE_EQ(points[1].value, 5.0 * 0.8);
    EXPECT_DOUBLE_EQ(points[2].value, 5.5 * 0.9);

    const ChartDescription usd = describe_history_chart("Copper Price", "All", inputs(none, archive, kUsd));
    ASSERT_EQ(usd.lines.size(), 1u);
    // Dollars need no rate, so the 1st, missing from the euro chart, is back and all four closes
    // are drawn.
    EXPECT_EQ(usd.lines[0].points.size(), 4u);
    EXPECT_DOUBLE_EQ(usd.lines[0].points[0].value, 4.0);
}

// Worked by hand. Today is 2026-12-15; 1078 days after 2024-01-02. The
// archive has gold at USD 2,000 on both its days; a US dollar was NZD 1.6
// then and is NZD 2 today. Silver has no close: its live NZD 50 an ounce.
TEST(HistoryTable, HoldingsAndTotalsWithPremiumsAndReturns)
{
    // The items are not in table order: rows come grouped by metal, so Eagle follows Kiwi and
    // Silver Bar comes after the gold total. "No weight" lacks its weight and gets no row, nor
    // does its price enter any total.
    const RecordList items = test::parse_list(R"([
      {"id": 1, "name": "Kiwi", "metal_type": "Gold", "weight": 31.1035, "purity": 1, "purchase_price": 3420,
       "purchase_currency": "NZD", "purchase_date": "2024-01-02", "purchase_fee": 100},
      {"id": 2, "name": "Silver Bar", "metal_type": "Silver", "weight": 311.035, "purity": 1, "purchase_price": 400,
       "purchase_currency": "NZD", "purchase_date": "", "date_added": "2026-12-01 10:00:00"},
      {"id": 3, "name": "Eagle", "metal_type": "Gold", "weight": 31.1035, "purity": 1, "purchase_price": 1600,
       "purchase_currency": "USD", "purchase_date": "2024-01-02"},
      {"id": 4, "name": "Medal", "metal_type": "Collectible", "weight": 5, "purity": 1, "purchase_price": 100,
       "purchase_currency": "NZD", "purchase_date": "2025-12-15"},
      {"id": 5, "name": "Token", "metal_type": "Collectible", "weight": 5, "purity": 1, "purchase_price": 50,
       "purchase_currency": "USD", "purchase_date": "2025-12-16"},
      {"id": 6, "name": "No weight", "metal_type": "Gold", "purity": 1, "purchase_price": 1}
    ])");
    const DailyArchive archive = test::archive_of({{"GC=F", {{"2024-01-02", 2000.0}, {"2026-12-15", 2000.0}}},
                                                   {"NZD=X", {{"2024-01-02", 1.6}, {"2026-12-15", 2.0}}}});
    MetalPrices live;
    // Every metal first gets a price of 1, then gold (index 0) and silver (index 1) are set. Had
    // the table used the live gold price, each ounce would read $9999.00 and not 2000 x 2 =
    // $4000.00.
    live.prices.fill(Number::of_real(1.0));
    live.prices[0] = Number::of_real(9999.0);  // the archive's close counts, not the live price
    live.prices[1] = Number::of_real(50.0);
    const ExchangeRates rates{{"USD", 1.0}, {"NZD", 2.0}};
    const std::string kept = "2026-12-15";
    const std::vector<HistoryRow> rows =
        history_table({items, kNoSales, archive, live, kNzd, rates, kept, kSymbol, kToday});

    // The growth ratio is brought to a year of 365.25 days. For Kiwi, 4000 / 3520 = 1.136 over
    // 1078 days gives 1.136 to the power 0.339, or 1.044, shown as "+4.4% p.a.". This form holds
    // for a total too when all its purchases fall on one day, as the gold ones do.
    auto yearly = [](double ratio, double days) {
        char text[32];
        std::snprintf(text, sizeof text, "%+.1f%% p.a.", (std::pow(ratio, 365.25 / days) - 1) * 100);
        return std::string(text);
    };
    using Kind = HistoryRow::Kind;
    const struct {
        Kind kind;
        std::vector<std::string> cells;
    } expected[] = {
        // NZD 3,520 with the fee is USD 2,200 on the day against a USD 2,000 ounce.
        {Kind::Holding, {"Kiwi", "Gold", "$3520.00", "$4000.00", "$+480.00", "+10.0%", yearly(4000.0 / 3520, 1078)}},
        // USD 1,600 was NZD 2,560 when paid: the cost stays there, whatever the rate now.
        {Kind::Holding, {"Eagle", "Gold", "$2560.00", "$4000.00", "$+1440.00", "-20.0%", yearly(4000.0 / 2560, 1078)}},
        {Kind::MetalTotal, {"Gold total", "Gold", "$6080.00", "$8000.00", "$+1920.00", "-5.0%",
                            yearly(8000.0 / 6080, 1078)}},
        // Owned 14 days (from its date_added): a simple return.
        {Kind::Holding, {"Silver Bar", "Silver", "$400.00", "$500.00", "$+100.00", "—", "+25.0%"}},
        {Kind::MetalTotal, {"Silver total", "Silver", "$400.00", "$500.00", "$+100.00", "—", "+25.0%"}},
        // 365 days: yearly. 364 days: simple; USD 50 at the carried NZD 1.6 cost NZD 80, is NZD 100 now. That
        // rate is from 2024-01-02, over a week before the purchase: marked.
        {Kind::Holding, {"Medal", "Collectible", "$100.00", "$100.00", "$+0.00", "—", "0.0% p.a."}},
        {Kind::Holding, {"Token", "Collectible", "≈$80.00", "$100.00", "$+20.00", "—", "+25.0%"}},
    };
    // The two rows beyond the listed ones are the collectible and collection totals. Their
    // purchases fall on different days, so their yearly return has no simple formula and is
    // checked separately below.
    ASSERT_EQ(rows.size(), std::size(expected) + 2);
    for (size_t i = 0; i < std::size(expected); ++i) {
        EXPECT_EQ(rows[i].kind, expected[i].kind) << i;
        // No holding here was given a market value.
        std::vector<std::string> cells = expected[i].cells;
        // The eighth cell is the market value column, added here so that the rows above need not
        // repeat it.
        cells.push_back("—");
        EXPECT_EQ(rows[i].cells, cells) << i;
        EXPECT_FALSE(rows[i].loss) << i;
        EXPECT_EQ(rows[i].cost_note,
                  rows[i].cells[0] == "Token"
                      ? "At the exchange rate of 2024-01-02: the daily archive has no rate in the week before 2025-12-16"
                      : "")
            << i;
    }
    // Gain and return share their sign in every row.
    for (const HistoryRow& row : rows) {
        if (row.cells[6] != "—") {
            // A gain has its minus after the currency symbol, as in "$-700.00", so it is searched
            // for; a return has it in front. The dash for a missing return is another character
            // and is skipped above.
            EXPECT_EQ(row.cells[4].find('-') != std::string::npos, row.cells[6][0] == '-') << row.cells[0];
        }
    }

    // Checks a yearly return over several payments without solving for it. Money paid is negative
    // and today's worth positive; at the true rate the flows, each grown to today, add up to zero.
    // The lambda returns nothing because ASSERT_EQ leaves it with a bare return.
    auto root_of_flows = [&](const HistoryRow& row, std::vector<std::pair<const char*, double>> flows) {
        double shown = 0;
        ASSERT_EQ(std::sscanf(row.cells[6].c_str(), "%lf%% p.a.", &shown), 1) << row.cells[6];
        auto grown = [&](double rate) {
            double sum = 0;
            for (const auto& [day, amount] : flows)
                sum += amount * std::pow(1 + rate, days_between(day, kToday) / 365.25);
            // A flow dated today has an exponent of 0 and counts at its face amount. The order of
            // the flows does not matter, as they are only summed.
            return sum;
        };
        // The text is rounded to one decimal, so the true rate lies within 0.05 of it. Just below
        // that rate the payments grow too little and the sum is positive; just above, they outgrow
        // today's value and it is negative.
        EXPECT_GT(grown((shown - 0.05) / 100), 0) << row.cells[0];
        EXPECT_LT(grown((shown + 0.05) / 100), 0) << row.cells[0];
    };
    // Token's estimated cost makes the whole sum an estimate: 100 + 80 is shown as "≈$180.00",
    // though Medal's cost is exact.
    const HistoryRow& other = rows[std::size(expected)];
    EXPECT_EQ((std::array{other.cells[0], other.cells[2], other.cells[3], other.cells[4]}),
              (std::array<std::string, 4>{"Collectible total", "≈$180.00", "$200.00", "$+20.00"}));
    root_of_flows(other, {{"2025-12-15", -100}, {"2025-12-16", -80}, {kToday.c_str(), 200}});
    const HistoryRow& total = rows.back();
    EXPECT_EQ(total.kind, Kind::CollectionTotal);
    // Costs are 6080 + 400 + 180 = 6660 and values 8000 + 500 + 200 = 8700. Silver and
    // collectibles have no premium, so the -5.0% is gold's, but it carries the mark of the total
    // it stands in.
    EXPECT_EQ((std::array<std::string, 5>{total.cells[0], total.cells[2], total.cells[3], total.cells[4],
                                          total.cells[5]}),
              (std::array<std::string, 5>{"Collection total", "≈$6660.00", "$8700.00", "$+2040.00", "≈-5.0%"}));
    root_of_flows(total, {{"2024-01-02", -6080}, {"2026-12-01", -400}, {"2025-12-15", -100}, {"2025-12-16", -80},
                          {kToday.c_str(), 8700}});
}

// 999.9 of 1000 is a change of -0.01 %, which plain formatting would print as "-0.0%". The sign
// has to follow the rounded figure: 999.0 is a full -0.1 % and keeps its minus. The first day
// decides the form, 14 days giving a simple return and 1078 a yearly one.
TEST(HistoryTable, AReturnThatRoundsToNothingReadsZeroWithoutASign)
{
    const struct {
        const char* first_day;
        double value;  // of a cost of 1000
        const char* shown;
    } cases[] = {
        {"2026-12-01", 999.9, "0.0%"},          // a tiny loss, simple
        {"2024-01-02", 999.9, "0.0% p.a."},     // a tiny loss, yearly
        {"2026-12-01", 1000.4, "0.0%"},
        {"2026-12-01", 999.0, "-0.1%"},
        {"2024-01-02", 1100.0, "+3.3% p.a."},
    };
    for (const auto& c : cases)
        EXPECT_EQ(holding_return_text(c.first_day, 1000.0, c.value, kToday), c.shown) << c.first_day << " " << c.value;
}

// A purchase before the archive's first rate: its cost is at today's rate, marked.
TEST(HistoryTable, ACostTheArchiveHasNoRateForIsMarkedAndExplained)
{
    const RecordList items = test::parse_list(R"([
      {"id": 1, "name": "Old Eagle", "metal_type": "Gold", "weight": 31.1035, "purity": 1, "purchase_price": 1000,
       "purchase_currency": "USD", "purchase_date": "2019-03-02"}])");
    const DailyArchive archive = test::archive_of({{"GC=F", {{"2024-01-02", 2000.0}}}, {"NZD=X", {{"2024-01-02", 1.6}}}});
    MetalPrices live;
    // The rate today equals the archive's first rate, so 1000 x 1.6 = 1600 comes out either way;
    // the mark and the note are what tell the reader which rate was meant.
    const ExchangeRates rates{{"USD", 1.0}, {"NZD", 1.6}};
    const std::string kept = "2024-01-02";
    const HistoryInputs in{items, kNoSales, archive, live, kNzd, rates, kept, kSymbol, kToday};
    const std::vector<HistoryRow> rows = history_table(in);
    // One holding makes three rows: itself, the gold total and the collection total.
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0].cells[2], "≈$1600.00");
    // The mark carries to the By Metal table's group and total rows too.
    const TableContents metals = metal_summary(in, history_figures(in), {100, 100, 100, 100, 100});
    ASSERT_EQ(metals.rows.size(), 2u);
    EXPECT_EQ(metals.rows[0].cells[2], "≈$1600.00");
    EXPECT_EQ(metals.rows[1].cells[2], "≈$1600.00");
    EXPECT_EQ(rows[0].cost_note, "At today's exchange rate: the daily archive has no rate for 2019-03-02");
    EXPECT_EQ(rows[2].cells[2], "≈$1600.00");
    // The collection total has to explain its mark as well, not just the row that caused it.
    EXPECT_FALSE(rows[2].cost_note.empty());
    const TableContents shown = holdings_contents(rows);
    // Notes go by column index, and the cost is column 2, so the list has to reach at least that
    // far for the tooltip to land on the marked cell.
    ASSERT_EQ(shown.rows[0].notes.size(), 3u);
    EXPECT_EQ(shown.rows[0].notes[2], rows[0].cost_note);
    // Column tips are matched to columns by position, so there has to be one for each.
    EXPECT_EQ(shown.tips.size(), shown.columns.size());
}

TEST(HistoryContents, HoldingsWorthNoFiniteAmountAreShownButCountedNowhere)
{
    // A weight typed as "inf" and a price typed as "nan" beside a sound coin.
    const RecordList items = test::parse_list(R"([
      {"id": 1, "name": "Kiwi", "metal_type": "Gold", "weight": 31.1035, "purity": 1, "purchase_price": 3000,
       "purchase_currency": "USD", "purchase_date": "2026-10-01"},
      {"id": 2, "name": "Typo", "metal_type": "Gold", "weight": Infinity, "purity": 1, "purchase_price": 10,
       "purchase_currency": "USD", "purchase_date": "2026-10-01"},
      {"id": 3, "name": "Unpriced", "metal_type": "Gold", "weight": 1, "purity": 1, "purchase_price": NaN,
       "purchase_currency": "USD", "purchase_date": "2026-10-01"}])");
    const DailyArchive archive = test::archive_of({{"GC=F", {{"2026-11-13", 2100.0}, {"2026-12-14", 2300.0}}}});

    const ChartDescription chart = describe_history_chart("Collection Value", "All", inputs(items, archive, kUsd));
    // Both odd items are left out of the chart's lines, since one infinite or NaN term would turn
    // every sum it enters into the same. The note tells the user how many are missing.
    EXPECT_EQ(chart.note, "2 items left out: their values are not finite numbers");
    ASSERT_EQ(chart.lines.size(), 2u);
    ASSERT_EQ(chart.lines[0].points.size(), 2u);
    EXPECT_DOUBLE_EQ(chart.lines[0].points[1].value, 2300.0);  // the sound coin alone
    EXPECT_DOUBLE_EQ(chart.lines[1].points[1].value, 3000.0);

    MetalPrices prices;
    prices.prices.fill(Number::of_real(1.0));
    prices.prices[0] = Number::of_real(4000.0);
    const ExchangeRates rates{{"USD", 1.0}};
    const std::vector<HistoryRow> rows =
        history_table({items, kNoSales, archive, prices, kUsd, rates, kBuiltIn, kSymbol, kToday});
    // All three holdings are listed, followed by the gold and collection totals at indexes 3 and
    // 4.
    ASSERT_EQ(rows.size(), 5u);
    EXPECT_EQ(rows[1].cells[0], "Typo");
    EXPECT_EQ(rows[1].cells[3], "$inf");
    // Neither a premium nor a return can be worked out from an infinite value, so both cells show
    // the dash.
    EXPECT_EQ((std::array{rows[1].cells[5], rows[1].cells[6]}), (std::array<std::string, 2>{"—", "—"}));
    // A NaN cost makes the gain NaN too. Such a gain is not below zero, yet it is no gain either,
    // which is why the row has the unknown flag beside loss.
    EXPECT_EQ(rows[2].cells[4], "$nan");
    EXPECT_TRUE(rows[2].unknown);  // neither gain nor loss: no colour
    EXPECT_FALSE(rows[2].loss);
    EXPECT_FALSE(rows[0].unknown);
    // Valued at the archive's newest close, USD 2,300.
    for (const size_t total : {3u, 4u})
        EXPECT_EQ((std::array{rows[total].cells[2], rows[total].cells[3], rows[total].cells[4]}),
                  (std::array<std::string, 3>{"$3000.00", "$2300.00", "$-700.00"}))
            << total;
}

// With neither holdings nor sales the table is fully empty: no total rows of zero are added.
TEST(HistoryTable, AnEmptyCollectionHasNoRows)
{
    const RecordList none;
    const DailyArchive archive = empty_archive();
    MetalPrices prices;
    const ExchangeRates rates{{"USD", 1.0}};
    EXPECT_TRUE(history_table({none, none, archive, prices, kUsd, rates, kBuiltIn, kSymbol, kToday}).empty());
}

}  // namespace
}  // namespace velmora

namespace velmora {
namespace {

// Holdings bought in three currencies, one partly sold: on the day the
// archive ends, the table's collection total and the chart's last point are
// one figure, and the cost line is flat between purchases.
TEST(HistoryTable, TheTotalTodayIsTheChartsLastPoint)
{
    // The medal without a market value counts at its cost; with one, at that value
    // at each day's rate: either way the last point is the table's total.
    for (const std::string market : {"", R"(, "numismatic_value": 150, "numismatic_currency": "USD")"}) {
        SCOPED_TRACE(market);
        // The market fields, when given, are spliced in before the medal's closing brace, so the
        // two rounds differ in nothing else.
        const RecordList items = test::parse_list(R"([
          {"id": 1, "name": "Kiwi", "metal_type": "Gold", "weight": 31.1035, "purity": 0.9999, "purchase_price": 3400,
           "purchase_currency": "NZD", "purchase_date": "2026-12-01", "purchase_fee": 25},
          {"id": 2, "name": "Philharmonic", "metal_type": "Silver", "quantity": 10, "weight": 31.1035, "purity": 0.999,
           "purchase_price": 33, "purchase_currency": "EUR", "purchase_date": "2026-12-02"},
          {"id": 3, "name": "Medal", "metal_type": "Collectible", "weight": 20, "purity": 1, "purchase_price": 80,
           "purchase_currency": "GBP", "purchase_date": "2026-12-03")" + market + "}]");
        // The sale keeps the item as it was before selling: 12 pieces, of which 2 went on the
        // 10th, leaving the 10 in the list above. Days before the 10th therefore count 12 and
        // later ones 10.
        const RecordList sales = test::parse_list(R"([{"sale_id": 1, "sale_date": "2026-12-10", "quantity": 2,
           "sale_price": 35.0, "sale_currency": "EUR", "sale_fee": 0.0, "notes": "", "date_recorded": "2026-12-10 09:00:00",
           "item": {"id": 2, "name": "Philharmonic", "metal_type": "Silver", "quantity": 12, "weight": 31.1035,
                    "purity": 0.999, "purchase_price": 33, "purchase_currency": "EUR", "purchase_date": "2026-12-02"}}])");
        const DailyArchive archive = test::archive_of({
            {"GC=F", {{"2026-12-01", 2000.0}, {"2026-12-08", 2050.0}, {"2026-12-15", 2104.5}}},
            {"SI=F", {{"2026-12-01", 30.0}, {"2026-12-08", 31.0}, {"2026-12-15", 32.25}}},
            {"NZD=X", {{"2026-12-01", 1.70}, {"2026-12-08", 1.72}, {"2026-12-15", 1.735}}},
            {"EUR=X", {{"2026-12-01", 0.92}, {"2026-12-08", 0.93}, {"2026-12-15", 0.951}}},
            {"GBP=X", {{"2026-12-01", 0.79}, {"2026-12-08", 0.80}, {"2026-12-15", 0.812}}},
        });
        MetalPrices live;
        live.prices.fill(Number::of_real(123.0));  // stale live prices count for nothing here
        const ExchangeRates built_in = default_exchange_rates();
        const HistoryInputs in{items, sales, archive, live, kNzd, built_in, kBuiltIn, kSymbol, kToday};

        const ChartDescription chart = describe_history_chart("Collection Value", "All", in);
        ASSERT_EQ(chart.lines.size(), 2u);
        const std::vector<HistoryRow> rows = history_table(in);
        ASSERT_FALSE(rows.empty());
        // The archive ends on kToday, so the last point and the table use the same closes and
        // rates. The two are compared as shown text, after the same rounding to two decimals.
        const ChartPoint& last = chart.lines[0].points.back();
        EXPECT_EQ(day_of_point(last), kToday);
        EXPECT_EQ(rows.back().cells[3], kSymbol + two_decimal(last.value));
        // No "≈" is expected: each purchase has a rate at most two days old, well within the week
        // that a carried rate may be without a mark.
        EXPECT_EQ(rows.back().cells[2], kSymbol + two_decimal(chart.lines[1].points.back().value));
        // The cost of what was held on the 8th: bought by then, the sold pieces not yet gone.
        // The 2nd and 3rd take the 1st's rates.
        const double cost_on_8th = (3400 + 25) + 12 * 33 / 0.92 * 1.70 + 80 / 0.79 * 1.70;
        // Index 1 is the 8th, the archive's second day. Amounts go through the dollar: 396 EUR /
        // 0.92 x 1.70 = 731.74 and 80 GBP / 0.79 x 1.70 = 172.15, which with 3425 for the gold and
        // its fee make 4328.89. The 8th's own rates play no part in a cost.
        EXPECT_NEAR(chart.lines[1].points[1].value, cost_on_8th, 1e-9);
        if (!market.empty()) {
            const HistoryFigures figures = history_figures(in);
            EXPECT_NEAR(figures.holdings[2].value, 150 * 1.735, 1e-9);  // Value Now: its market value
            // Each day at that day's rate: the 8th's.
            const double metals_on_8th = 2050 * 0.9999 * 1.72 + 12 * 31 * 0.999 * 1.72;
            // Unlike the cost, the value moves with the day's rate: the medal's USD 150 is NZD 258
            // on the 8th and NZD 260.25 today.
            EXPECT_NEAR(chart.lines[0].points[1].value, metals_on_8th + 150 * 1.72, 1e-6);
        }
    }
}

}  // namespace
}  // namespace velmora

namespace velmora {
namespace {

// The step grows with the span: the 1st and 15th for a month, each month for half a year, every
// second month for a year, then whole years. Ticks sit on calendar boundaries, not on the first
// day shown, so 2026-11-14 gets none, while a last day that is a boundary does.
TEST(ChartTicks, DayTicksFallOnCalendarBoundariesByTheSpanShown)
{
    auto days_of = [](const std::vector<DayTick>& ticks) {
        std::vector<std::string> out;
        for (const DayTick& tick : ticks)
            out.push_back(tick.day + " " + tick.label);
        return out;
    };
    EXPECT_EQ(days_of(day_ticks("2026-11-14", "2026-12-15")),
              (std::vector<std::string>{"2026-11-15 15 Nov", "2026-12-01 1 Dec", "2026-12-15 15 Dec"}));
    EXPECT_EQ(days_of(day_ticks("2026-06-15", "2026-12-15")),
              (std::vector<std::string>{"2026-07-01 Jul 2026", "2026-08-01 Aug 2026", "2026-09-01 Sep 2026",
                                        "2026-10-01 Oct 2026", "2026-11-01 Nov 2026", "2026-12-01 Dec 2026"}));
    // January is labelled by its year alone, which marks the turn of the year among the month
    // labels.
    EXPECT_EQ(days_of(day_ticks("2025-12-15", "2026-12-15")),
              (std::vector<std::string>{"2026-01-01 2026", "2026-03-01 Mar 2026", "2026-05-01 May 2026",
                                        "2026-07-01 Jul 2026", "2026-09-01 Sep 2026", "2026-11-01 Nov 2026"}));
    EXPECT_EQ(days_of(day_ticks("2021-12-15", "2026-12-15")),
              (std::vector<std::string>{"2022-01-01 2022", "2023-01-01 2023", "2024-01-01 2024", "2025-01-01 2025",
                                        "2026-01-01 2026"}));
    // The five are 1980, 1990, 2000, 2010 and 2020: multiples of ten, not steps counted from 1975.
    EXPECT_EQ(days_of(day_ticks("1975-03-01", "2026-12-15")).size(), 5u);  // every ten years
    // A range that runs backwards or lacks its first day gives no ticks, so a chart without data
    // needs no check of its own.
    EXPECT_TRUE(day_ticks("2026-12-15", "2026-12-01").empty());
    EXPECT_TRUE(day_ticks("", "2026-12-01").empty());

    const struct {
        double step;
        const char* format;
    } formats[] = {{5000, "%.0f"}, {1, "%.0f"}, {2.5, "%.1f"}, {0.25, "%.2f"}, {0.1, "%.1f"}, {0, "%.0f"}};
    for (const auto& f : formats)
        EXPECT_EQ(value_label_format(f.step), f.format) << f.step;
}

TEST(HistoryCharts, DaysChartsMarkTheirDaysAndAskForReadableLines)
{
    const RecordList none;
    const DailyArchive archive = test::archive_of({{"GC=F", {{"2026-10-01", 2000.0}, {"2026-12-14", 2300.0}}}});
    const ChartDescription gold = describe_history_chart("Gold Price", "1 Year", inputs(none, archive, kUsd));
    EXPECT_TRUE(gold.readable_lines);
    // The axis begins at the first close, not at the period's start a year back, so a short
    // archive fills the width of the chart.
    EXPECT_EQ(gold.first_day, "2026-10-01");
    EXPECT_EQ(gold.last_day, "2026-12-14");
    ASSERT_EQ(gold.day_ticks.size(), 3u);
    EXPECT_EQ(gold.day_ticks[0].label, "Oct 2026");
    // A tick has a time but no value; it is wrapped in a point with value 0 just to read its day
    // with the same helper.
    EXPECT_EQ(day_of_point({gold.day_ticks[0].time_ms, 0}), "2026-10-01");
}

}  // namespace
}  // namespace velmora

namespace velmora {
namespace {

// Kept before dates were checked: "10/04/2024" is no day. The holding is
// marked and named in its tooltip, counted in today's value and on every day
// of the chart, and its cost is at today's rate, marked "≈".
TEST(HistoryTable, AStoredDateThatIsNotADayIsMarkedAndStillCounted)
{
    const RecordList items = test::parse_list(R"([
      {"id": 1, "name": "Kiwi", "metal_type": "Gold", "weight": 31.1035, "purity": 1, "purchase_price": 2000,
       "purchase_currency": "USD", "purchase_date": "10/04/2024", "date_added": "2026-12-15 09:00:00"}])");
    const DailyArchive archive = test::archive_of({{"GC=F", {{"2026-12-01", 2000.0}, {"2026-12-14", 2100.0}}},
                                                   {"NZD=X", {{"2026-12-01", 1.70}, {"2026-12-14", 1.75}}}});
    // The rates passed in know only the dollar, so the NZD figures below can come only from the
    // archive's newest rate.
    const HistoryInputs in{items, kNoSales, archive, kNoLivePrices, kNzd, kDollarOnly, kBuiltIn, kSymbol, kToday};

    const std::vector<HistoryRow> rows = history_table(in);
    const HistoryRow& kiwi = rows.front();
    EXPECT_EQ(kiwi.cells[0], "⚠ Kiwi");
    // rfind from position 0 tests only how the note begins; whatever follows may change without
    // failing here.
    EXPECT_EQ(kiwi.name_note.rfind("Purchase date: '10/04/2024' is not a day on the calendar", 0), 0u);
    EXPECT_EQ(kiwi.cells[2], "≈$3500.00");  // 2000 USD at the newest rate, 1.75
    EXPECT_EQ(kiwi.cost_note, "At today's exchange rate: the purchase date is not a day");
    const ChartDescription chart = describe_history_chart("Collection Value", "All", in);
    // An empty purchase date falls back to date_added, but an unreadable one does not: date_added
    // is the 15th of December, after both closes, and would have left the chart with no day owned.
    ASSERT_EQ(chart.lines[0].points.size(), 2u);  // counted on every day, not left out
    EXPECT_EQ(rows.back().cells[3], kSymbol + two_decimal(chart.lines[0].points.back().value));

    PortfolioRow row;
    // The row is left at its defaults, so the warning mark has to come from the item itself. The
    // Portfolio then marks the same holdings as the History table.
    EXPECT_EQ(portfolio_cell(items[0], row, ColumnName, MoneyFormat{}), "⚠ Kiwi");
}

}  // namespace
}  // namespace velmora

namespace velmora {
namespace {

// "Value graded coins at their market value": off, a graded gold coin is worth
// its gold; on, its market value on every screen: the Portfolio row, the
// History table, both charts (each day at that day's rate).
TEST(HistoryTable, AGradedCoinAtItsMarketValueWhenChosen)
{
    // 33.931 g at 0.9167 holds almost exactly one ounce of gold, worth about NZD 3,675 at the
    // newest close, against a market value of 6000 x 1.75 = 10,500. The two rules cannot be
    // mistaken for one another.
    const RecordList items = test::parse_list(R"([
      {"id": 1, "name": "Eagle MS-70", "metal_type": "Gold", "weight": 33.931, "purity": 0.9167,
       "purchase_price": 2500, "purchase_currency": "USD", "purchase_date": "2026-12-01",
       "numismatic_value": 6000, "numismatic_currency": "USD", "valued_on": "2026-06-01"}])");
    const DailyArchive archive = test::archive_of({{"GC=F", {{"2026-12-01", 2000.0}, {"2026-12-14", 2100.0}}},
                                                   {"NZD=X", {{"2026-12-01", 1.70}, {"2026-12-14", 1.75}}}});
    MetalPrices live;
    // Live prices are already in NZD, and 3675 is the archive's 2100 x 1.75. The Portfolio, which
    // uses live prices, and the History figures, which use the archive, should therefore agree.
    live.prices.fill(Number::of_real(3675.0));
    const RecordList history = test::parse_list(R"([{"timestamp": "2026-12-15 10:00:00", "gold_price": 3675.0,
        "silver_price": 1, "platinum_price": 1, "palladium_price": 1, "copper_price": 1, "currency": "NZD"}])");
    const ExchangeRates rates{{"USD", 1.0}, {"NZD", 1.75}};
    const std::string rates_day = "2026-12-14";
    for (const MarketRule rule : {MarketRule::collectibles_only, MarketRule::wherever_given}) {
        const bool at_market = rule == MarketRule::wherever_given;
        SCOPED_TRACE(at_market);
        const double expected = at_market ? 6000 * 1.75 : 33.931 * 0.9167 / 31.1035 * 2100 * 1.75;
        const HistoryInputs in{items, kNoSales, archive, live, kNzd, rates, rates_day, kSymbol, kToday, rule};

        const PortfolioContents portfolio = build_portfolio_contents({items, live, kNzd, rates, kSymbol, rule});
        EXPECT_NEAR(portfolio.rows[0].value, at_market ? 6000 * 1.75 : 33.931 * 0.9167 / 31.1035 * 3675, 1e-6);
        EXPECT_EQ(portfolio.rows[0].at_market, at_market);
        const HistoryFigures figures = history_figures(in);
        EXPECT_NEAR(figures.holdings[0].value, expected, 1e-6);
        // The rule changes what the coin is worth, not which total it belongs to.
        EXPECT_EQ(figures.holdings[0].metal, Metal::Gold);  // still in the gold group
        const ChartDescription days = describe_history_chart("Collection Value", "All", in);
        EXPECT_NEAR(days.lines[0].points.back().value, expected, 1e-6);
        // On the first day the rate was 1.70, so the same USD 6,000 counts as NZD 10,200 there and
        // 10,500 at the end.
        EXPECT_NEAR(days.lines[0].points.front().value,
                    at_market ? 6000 * 1.70 : 33.931 * 0.9167 / 31.1035 * 2000 * 1.70, 1e-6);
        const ChartDescription snapshots =
            describe_chart("Portfolio Value", "7 Days", {history, items, kNzd, rates, kSymbol, {}, rule});
        // The snapshot chart reads stored prices, not the archive, and its last snapshot has the
        // live gold price, so it has to end on the Portfolio's figure.
        EXPECT_NEAR(snapshots.lines[0].points.back().value, portfolio.rows[0].value, 1e-6);
        const std::vector<HistoryRow> rows = history_table(in, figures);
        // The note explains a value that is not the metal's, so it is present only when the market
        // value was used.
        EXPECT_EQ(rows.front().value_note.empty(), !at_market);
    }
}

}  // namespace
}  // namespace velmora

namespace velmora {
namespace {

// By Metal counts collectibles in a row of their own, at their market value,
// and an estimated sale marks every realised figure built from it.
TEST(HistoryTable, ByMetalHasACollectibleRowAndMarksEstimatedGains)
{
    // One medal is still held; the sale below records the two there were before one was sold. The
    // price is per piece, so each accounts for a cost of NZD 100.
    const RecordList items = test::parse_list(R"([
      {"id": 1, "name": "Kiwi", "metal_type": "Gold", "weight": 31.1035, "purity": 1, "purchase_price": 3000,
       "purchase_currency": "NZD", "purchase_date": "2026-12-01"},
      {"id": 2, "name": "Medal", "metal_type": "Collectible", "weight": 20, "purity": 1, "purchase_price": 100,
       "purchase_currency": "NZD", "purchase_date": "2026-12-01", "numismatic_value": 200,
       "numismatic_currency": "NZD"}])");
    // Sold in GBP on a day the archive has no GBP rate for: today's stands in.
    const RecordList sales = test::parse_list(R"([{"sale_id": 1, "sale_date": "2026-12-10", "quantity": 1,
       "sale_price": 100.0, "sale_currency": "GBP", "sale_fee": 0.0, "notes": "", "date_recorded": "2026-12-10 09:00:00",
       "item": {"id": 2, "name": "Medal", "metal_type": "Collectible", "quantity": 2, "weight": 20, "purity": 1,
                "purchase_price": 100, "purchase_currency": "NZD", "purchase_date": "2026-12-01",
                "date_added": "2026-12-01 09:00:00"}}])");
    const DailyArchive archive = test::archive_of({{"GC=F", {{"2026-12-01", 2000.0}, {"2026-12-14", 2100.0}}},
                                                   {"NZD=X", {{"2026-12-01", 1.70}, {"2026-12-14", 1.75}}}});
    const ExchangeRates rates{{"USD", 1.0}, {"NZD", 1.75}, {"GBP", 0.8}};
    const std::string rates_day = "2026-12-14";
    const HistoryInputs in{items, sales, archive, kNoLivePrices, kNzd, rates, rates_day, kSymbol, kToday};
    const HistoryFigures figures = history_figures(in);
    const TableContents metals = metal_summary(in, figures, {100, 100, 100, 100, 100});
    // Metals without holdings get no row, so Collectible directly follows Gold.
    ASSERT_EQ(metals.rows.size(), 3u);  // Gold, Collectible, the total
    const std::vector<std::string>& medal = metals.rows[1].cells;
    EXPECT_EQ(medal[0], "Collectible");
    EXPECT_EQ(medal[2], "$100.00");  // the piece still held, as paid
    EXPECT_EQ(medal[6], "$200.00");  // at its market value
    EXPECT_EQ(medal[1], "—");
    // 100 GBP at today's 0.8 per dollar, 1.75 NZD: 218.75 less the piece's 100.
    EXPECT_EQ(medal[10], "≈$+118.75");
    EXPECT_EQ(metals.rows[2].cells[0], "All holdings");
    // No gold was sold, so the total's realised gain is the collectible's, mark included.
    EXPECT_EQ(metals.rows[2].cells[10], "≈$+118.75");
    // One ounce of gold at 2100 x 1.75 = 3675 plus the medal's 200 makes 3875.
    EXPECT_EQ(metals.rows[2].cells[6], "$" + two_decimal(2100 * 1.75 + 200));

    const std::string summary = collection_summary(history_table(in, figures), figures, kSymbol);
    // The total gain includes the estimated sale and so must be marked too; the search ends at its
    // symbol and leaves the amount open.
    EXPECT_NE(summary.find("| realised ≈$+118.75 | total gain ≈$"), std::string::npos) << summary;
}

}  // namespace
}  // namespace velmora
