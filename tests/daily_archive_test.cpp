// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "records/archive_file.h"
#include "records/daily_archive.h"
#include "files/data_files.h"
#include "json/json_reader.h"
#include "files/local_time.h"
#include "support/temp_work_dir.h"

namespace velmora {
namespace {

// Follows daily closing prices from a merge to the file and back. merge_days filters the answered
// days and puts them in date order within a series; archive_records and write_record_list turn the
// archive into text, and parse_json and archive_from_records read it again. Saving and loading are
// then tested on a real file, including broken content, which must give an empty archive and a
// reason. The later tests cover the limits on what a merge or a load keeps: plausible closes, a
// range of days and a greatest number of days.
TEST(DailyArchive, FileFormIsWhatPythonWritesAndReadsBack)
{
    DailyArchive archive = empty_archive();
    merge_days(archive.of("GC=F"), {{"2024-01-02", 2050.3}, {"2024-01-03", 2041.0}});
    merge_days(archive.of("NZD=X"), {{"2024-01-02", 1.5873015873015872}});
    const std::string written = write_record_list(archive_records(archive));

    // Equal text means that Python would write the same layout and the same digits, as for
    // 1.5873015873015872, so a file rewritten by either side does not change.
    EXPECT_EQ(test::python_json_dump(written),
              written);
    // Searching backwards from position 0 can match only at the start, so this is a prefix test.
    EXPECT_EQ(written.rfind("[\n  {\n    \"symbol\": \"GC=F\",\n    \"days\": [\n      [\n        \"2024-01-02\",\n"
                            "        2050.3\n      ],\n",
                            0),
              0u)
        << written;

    const JsonParseResult parsed = parse_json(written);
    ASSERT_TRUE(parsed.ok) << parsed.error;
    std::string error;
    const auto read = archive_from_records(parsed.value.items(), error);
    ASSERT_TRUE(read) << error;
    // The closes are compared exactly, so the written digits must be enough to restore each
    // double.
    EXPECT_EQ(read->series, archive.series);
    // The newest day is taken over all series: NZD=X ends on 2024-01-02, but GC=F reaches
    // 2024-01-03.
    EXPECT_EQ(read->newest_day(), "2024-01-03");
    // Each kept symbol has its series in the order of kArchiveSymbols, though only two were given
    // days.
    ASSERT_EQ(read->series.size(), kArchiveSymbols.size());
    for (size_t i = 0; i < kArchiveSymbols.size(); ++i)
        EXPECT_EQ(read->series[i].symbol, kArchiveSymbols[i]);
}

TEST(DailyArchive, MergeReplacesTheSameDayDropsNullsAndKeepsDateOrder)
{
    DailySeries series{"SI=F", {{"2024-01-02", 23.0}, {"2024-01-04", 24.0}}};
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // The answer is out of order on purpose: 2023-12-29 comes late but must end up first. 24.5
    // replaces the held 24.0, while the null, the NaN and the impossible 30 February vanish
    // without an error.
    merge_days(series, {{"2024-01-04", 24.5},
                        {"2024-01-03", std::nullopt},
                        {"2023-12-29", 22.5},
                        {"2024-01-05", nan},
                        {"2024-02-30", 1.0},
                        {"2024-01-08", 25.25}});
    EXPECT_EQ(series.days, (std::vector<std::pair<std::string, double>>{
                               {"2023-12-29", 22.5}, {"2024-01-02", 23.0}, {"2024-01-04", 24.5}, {"2024-01-08", 25.25}}));
}

TEST(DailyArchive, RecordsOfAnotherShapeAreNamed)
{
    struct Case {
        const char* json;
        const char* error;
    };
    // Records are counted from 1, so a fault in the second one is named "record 2". Once the
    // symbol is known to be text, it is named as well. "2024-1-2" is refused because months and
    // days need two digits.
    const Case cases[] = {
        {R"([{"symbol": "GC=F"}])", "record 1 has no symbol text and days list"},
        {R"([{"symbol": "GC=F", "days": []}, {"symbol": 5, "days": []}])", "record 2 has no symbol text and days list"},
        {R"([{"symbol": "SI=F", "days": [["2024-01-02"]]}])",
         "record 1 (SI=F) has a day that is not [\"YYYY-MM-DD\", close]"},
        {R"([{"symbol": "SI=F", "days": [["2024-1-2", 1.0]]}])",
         "record 1 (SI=F) has a day that is not [\"YYYY-MM-DD\", close]"},
        {R"([{"symbol": "SI=F", "days": [["2024-01-02", NaN]]}])",
         "record 1 (SI=F) has a day that is not [\"YYYY-MM-DD\", close]"},
    };
    for (const Case& c : cases) {
        const JsonParseResult parsed = parse_json(c.json);
        // Even the text with NaN must parse, so that the refusal comes from archive_from_records.
        // A merge merely drops a NaN close, but here it refuses the whole list.
        ASSERT_TRUE(parsed.ok) << c.json;
        std::string error;
        EXPECT_FALSE(archive_from_records(parsed.value.items(), error)) << c.json;
        EXPECT_EQ(error, c.error) << c.json;
    }
    // A symbol the archive does not keep is passed over.
    std::string error;
    const JsonParseResult other = parse_json(R"([{"symbol": "BTC-USD", "days": [["2024-01-02", 1.0]]}])");
    const auto read = archive_from_records(other.value.items(), error);
    ASSERT_TRUE(read) << error;
    // An archive without days has no newest day, so callers must handle the empty optional.
    EXPECT_EQ(read->newest_day(), std::nullopt);
}

TEST(DailyArchive, CalendarDays)
{
    // 2000 is a leap year because 400 divides it; 1900, in the next list, is not.
    for (const char* day : {"2024-02-29", "2000-02-29", "1999-12-31", "2024-01-01"})
        EXPECT_TRUE(is_calendar_date(day)) << day;
    // "2024-01-1 " has the right length of ten characters, so a length test alone would let it
    // through.
    for (const char* day : {"2023-02-29", "1900-02-29", "2024-13-01", "2024-00-10", "2024-04-31", "2024-01-1 ",
                            "24-01-01", "2024/01/01", ""})
        EXPECT_FALSE(is_calendar_date(day)) << day;
    EXPECT_EQ(add_days("2024-02-28", 1), "2024-02-29");
    EXPECT_EQ(add_days("2024-03-01", -1), "2024-02-29");
    EXPECT_EQ(add_days("2023-12-31", 366), "2024-12-31");
    EXPECT_EQ(add_days("2026-12-15", -(5 * 365 + 1)), "2021-12-15");  // 2024 has 366 days
}

TEST(DailyArchive, FileIsSavedWholeAndReadBackOrLeftEmptyWithTheReason)
{
    test::TempWorkDir dir;
    const std::string path = "daily_prices.json";
    EXPECT_EQ(load_daily_archive(path).archive, empty_archive());
    EXPECT_FALSE(load_daily_archive(path).error);  // a missing file is no failure

    DailyArchive archive = empty_archive();
    merge_days(archive.of("SI=F"), {{"2024-01-02", 23.5}, {"2024-01-03", 23.75}});
    merge_days(archive.of("GBP=X"), {{"2024-01-03", 0.785}});
    ASSERT_TRUE(save_daily_archive(path, archive).ok);
    const ArchiveLoad back = load_daily_archive(path);
    EXPECT_FALSE(back.error);
    EXPECT_EQ(back.archive, archive);
    EXPECT_EQ(test::read_file(path), write_record_list(archive_records(archive)));

    // The three contents fail at different stages: cut-off JSON, valid JSON that is not a list,
    // and a list with a malformed day. Each reason is only a fragment to be found somewhere in the
    // message.
    const struct {
        const char* content;
        const char* reason;
    } broken[] = {
        {"[{\"symbol\": \"GC=F\", \"days\": [[\"2024-01-02\", 2050", "'daily_prices.json'"},
        {"{\"symbol\": \"GC=F\"}", "expected a list of records but found an object"},
        {"[{\"symbol\": \"GC=F\", \"days\": [[\"2024-01-02\"]]}]", "record 1 (GC=F) has a day"},
    };
    for (const auto& file : broken) {
        test::write_file(path, file.content);
        const ArchiveLoad load = load_daily_archive(path);
        ASSERT_TRUE(load.error) << file.content;
        EXPECT_NE(load.error->find(file.reason), std::string::npos) << *load.error;
        // A failed load never hands back the part that was read before the fault.
        EXPECT_EQ(load.archive, empty_archive()) << file.content;
        EXPECT_EQ(test::read_file(path), file.content);  // reading never changes the file
    }
}

using Days = std::vector<std::pair<std::string, double>>;

TEST(DailyArchive, MergeLeavesOutImplausibleClosesAndCountsThem)
{
    const double inf = std::numeric_limits<double>::infinity();
    struct Case {
        const char* what;
        Days held;
        std::vector<AnsweredDay> answer;
        Days kept;
        size_t left_out;
    };
    // A close is judged against the days next to it. 1e308 is far from both 2000 and 2010 and
    // goes; 2.0 at the end has only 2010 beside it and goes too. In the last case 2000 is 4000
    // times the 0.5 before it but close to the 2010 after it, so it stays. With no neighbour there
    // is nothing to compare, and even 1e300 is kept.
    const Case cases[] = {
        {"not positive or not finite", {},
         {{"2024-01-02", 0.0}, {"2024-01-03", -5.0}, {"2024-01-04", inf}, {"2024-01-05", 2000.0}},
         {{"2024-01-05", 2000.0}}, 3},
        {"a spike far from both neighbours", {},
         {{"2024-01-02", 2000.0}, {"2024-01-03", 1e308}, {"2024-01-04", 2010.0}, {"2024-01-05", 2.0}},
         {{"2024-01-02", 2000.0}, {"2024-01-04", 2010.0}}, 2},
        {"a spike replacing a held day keeps the held close", {{"2024-01-02", 2000.0}, {"2024-01-03", 2005.0}},
         {{"2024-01-03", 90000.0}}, {{"2024-01-02", 2000.0}, {"2024-01-03", 2005.0}}, 1},
        {"a day alone is no jump", {}, {{"2024-01-02", 1e300}}, {{"2024-01-02", 1e300}}, 0},
        {"a close near one neighbour stays", {{"2024-01-02", 0.5}},
         {{"2024-01-03", 2000.0}, {"2024-01-04", 2010.0}}, {{"2024-01-02", 0.5}, {"2024-01-03", 2000.0}, {"2024-01-04", 2010.0}}, 0},
    };
    for (const Case& c : cases) {
        DailySeries series{"GC=F", c.held};
        // The result counts the closes left out. In the case of the replaced day, 90000 is counted
        // once and the held 2005 stays, so a bad answer cannot erase a good close.
        EXPECT_EQ(merge_days(series, c.answer), c.left_out) << c.what;
        EXPECT_EQ(series.days, c.kept) << c.what;
    }
}

TEST(DailyArchive, MergeKeepsTheBoundsAndAtMostSoManyDays)
{
    // Days the answer holds outside the range asked for are passed over; days
    // held from earlier answers stay, but never one after the last bound.
    DailySeries series{"GC=F", {{"2019-06-03", 1400.0}, {"9999-12-30", 2000.0}}};
    // Days outside the range do not count as left out, hence 0 although three answered days and
    // one held day are gone.
    EXPECT_EQ(merge_days(series,
                         {{"0001-01-01", 2000.0}, {"2021-12-31", 2000.0}, {"2022-01-03", 2001.0},
                          {"2026-12-16", 2002.0}, {"2026-12-17", 2003.0}},
                         {"2022-01-01", "2026-12-16"}),
              0u);
    // The last bound is itself kept: 2026-12-16 stays and 2026-12-17 goes. The first bound limits
    // only the answer, so the held day from 2019 survives.
    EXPECT_EQ(series.days, (Days{{"2019-06-03", 1400.0}, {"2022-01-03", 2001.0}, {"2026-12-16", 2002.0}}));

    std::vector<AnsweredDay> long_answer;
    std::string day = "1900-01-01";
    // One close for all days keeps the jump check out of the way, so only the limit on the number
    // of days can remove any.
    for (size_t i = 0; i < kMaxArchiveDays + 10; ++i, day = add_days(day, 1))
        long_answer.emplace_back(day, 100.0);
    DailySeries many{"SI=F", {}};
    merge_days(many, long_answer);
    ASSERT_EQ(many.days.size(), kMaxArchiveDays);
    // Ten days too many were given, so the days at offsets 0 to 9 are dropped and offset 10 comes
    // first.
    EXPECT_EQ(many.days.front().first, add_days("1900-01-01", 10));  // the newest are kept
    EXPECT_EQ(many.days.back().first, long_answer.back().first);
}

TEST(DailyArchive, FileWithDaysAfterTheLastBoundIsTrimmedOnLoad)
{
    test::TempWorkDir dir;
    DailyArchive archive = empty_archive();
    // Merging without bounds lets the days in year 9999 through, which puts them into the saved
    // file.
    merge_days(archive.of("GC=F"), {{"2026-12-14", 2000.0}, {"9999-12-19", 2001.0}, {"9999-12-30", 2002.0}});
    ASSERT_TRUE(save_daily_archive("daily_prices.json", archive).ok);
    const ArchiveLoad load = load_daily_archive("daily_prices.json", {{}, "2026-12-16"});
    // Trimming is not a failure: the load reports no error and keeps the remaining day.
    ASSERT_FALSE(load.error);
    EXPECT_EQ(load.archive.of("GC=F")->days, (Days{{"2026-12-14", 2000.0}}));
    // Without the trimming this would be 9999-12-30, later than any real day to come.
    EXPECT_EQ(load.archive.newest_day(), "2026-12-14");
}

}  // namespace
}  // namespace velmora
