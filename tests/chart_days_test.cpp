// SPDX-License-Identifier: GPL-3.0-or-later
// The Charts tab's periods are days: the archive's closes of that many days,
// today's live snapshots after them; the snapshots alone until the archive
// is filled, said under the title.
#include <gtest/gtest.h>

#include <string>

#include "files/local_time.h"
#include "present/chart_days.h"
#include "support/daily_closes.h"
#include "support/temp_work_dir.h"

namespace velmora {
namespace {

// Checks how a chart by days joins two sources: daily closes from an archive, and the snapshots of
// the current day. describe_chart_by_days takes the snapshots in ChartInputs and the archive in
// HistoryInputs; one test gives it a filled archive, the other an empty one. Today is passed in as
// this fixed date, so the results do not hang on the clock, and the snapshots and archive below
// are dated around it.
const std::string kToday = "2026-12-15";
const std::string kUsd = "USD", kSymbol = "$", kBuiltIn;
const ExchangeRates kDollarOnly{{"USD", 1.0}};
const MetalPrices kNoLive;
const RecordList kNothing;

// Snapshots of yesterday evening and of this morning.
RecordList snapshots()
{
    return test::parse_list(R"([
 {"timestamp": "2026-12-14 18:00:00", "gold_price": 2600, "silver_price": 30, "currency": "USD"},
 {"timestamp": "2026-12-15 09:00:00", "gold_price": 2610, "silver_price": 31, "currency": "USD"},
 {"timestamp": "2026-12-15 10:00:00", "gold_price": 2620, "silver_price": 32, "currency": "USD"}])");
}

// Five years of daily gold closes up to yesterday.
DailyArchive five_years()
{
    std::vector<AnsweredDay> days;
    // Dates written year first sort as text, so the comparison stops the loop before today. The
    // closes cycle from 2000 to 2099, below every snapshot's gold, so a value tells which source
    // it came from.
    for (std::string day = "2021-12-15"; day < kToday; day = add_days(day, 1))
        days.emplace_back(day, 2000.0 + static_cast<double>(days.size() % 100));
    return test::archive_of({{"GC=F", days}});
}

TEST(ChartDays, APeriodIsThatManyDaysOfClosesWithTodaysSnapshotsAfterThem)
{
    const RecordList history = snapshots();
    const DailyArchive archive = five_years();
    const ChartInputs chart{history, kNothing, kUsd, kDollarOnly, kSymbol};
    const HistoryInputs daily{kNothing, kNothing, archive, kNoLive, kUsd, kDollarOnly, kBuiltIn, kSymbol, kToday};
    // Periods count back from yesterday, the last close: 7 days run from the 8th to the 14th. "1
    // Year" starts on the same date a year earlier and includes both ends, hence 366.
    const struct {
        const char* period;
        size_t closes;
        const char* first;
    } periods[] = {{"7 Days", 7, "2026-12-08"}, {"30 Days", 30, "2026-11-15"}, {"90 Days", 90, "2026-09-16"},
                   {"1 Year", 366, "2025-12-14"}};
    for (const auto& p : periods) {
        const ChartDescription d = describe_chart_by_days("Gold Price", p.period, chart, daily);
        ASSERT_FALSE(d.message) << p.period << ": " << *d.message;
        ASSERT_EQ(d.lines.size(), 1u) << p.period;
        EXPECT_TRUE(d.daily);
        EXPECT_EQ(d.first_day, p.first) << p.period;
        // Yesterday evening's snapshot is left out, since that day already has its close; counting
        // it would make three.
        ASSERT_EQ(d.lines[0].points.size(), p.closes + 2) << p.period << ": the closes and today's two snapshots";
        EXPECT_EQ(d.lines[0].points.back().value, 2620.0);
        EXPECT_EQ(d.lines[0].label, "Gold") << "every line is named in the legend";
        EXPECT_TRUE(d.legend);
    }
    // The comparison draws each metal the archive has, by day.
    const ChartDescription comparison = describe_chart_by_days("Metal Comparison", "30 Days", chart, daily);
    // The snapshots hold silver too, but only gold has closes in the archive, so only gold is
    // drawn.
    ASSERT_EQ(comparison.lines.size(), 1u);
    EXPECT_EQ(comparison.lines[0].label, "Gold");
}

TEST(ChartDays, WithoutDailyClosesTheSnapshotsShowAndTheSubtitleSaysSo)
{
    const RecordList history = snapshots();
    const DailyArchive none = empty_archive();
    const ChartInputs chart{history, kNothing, kUsd, kDollarOnly, kSymbol};
    const HistoryInputs daily{kNothing, kNothing, none, kNoLive, kUsd, kDollarOnly, kBuiltIn, kSymbol, kToday};
    const ChartDescription d = describe_chart_by_days("Silver Price", "30 Days", chart, daily);
    ASSERT_EQ(d.lines.size(), 1u);
    // With no closes to stand for yesterday, its snapshot is kept, so all three are drawn and the
    // note counts them.
    EXPECT_EQ(d.lines[0].points.size(), 3u);
    EXPECT_EQ(d.note, "last 3 price updates (daily prices not yet fetched)");
    EXPECT_EQ(d.lines[0].label, "Silver");
}

}  // namespace
}  // namespace velmora
