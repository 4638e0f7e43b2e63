// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include "prices/chart_answer.h"
#include "records/daily_archive.h"
#include "support/temp_work_dir.h"

namespace velmora {
namespace {

// Checks the two readers of a chart service's JSON answer, on stored answers and on small
// hand-written ones. read_chart_answer reduces an answer to its newest closing price, while
// read_chart_days keeps one entry for each bar. Both tell an answer without rows, which is a
// success, from a broken or refused one, which carries an error text.
std::string fixture(const char* name)
{
    return test::read_file(std::string(VELMORA_TEST_FIXTURES_DIR) + "/" + name);
}

TEST(ChartAnswer, RealAnswers)
{
    const ChartAnswer success = read_chart_answer(fixture("chart_success.json"));
    ASSERT_TRUE(success.ok) << success.error;
    EXPECT_EQ(success.last_close, 1524.5);

    // No rows is still a good answer: ok holds and only last_close is empty, so a caller has to
    // test both before using a price.
    const ChartAnswer no_rows = read_chart_answer(fixture("chart_no_rows.json"));
    ASSERT_TRUE(no_rows.ok) << no_rows.error;
    EXPECT_FALSE(no_rows.last_close.has_value());

    const ChartAnswer not_found = read_chart_answer(fixture("chart_error_not_found.json"));
    EXPECT_FALSE(not_found.ok);
    EXPECT_EQ(not_found.error, "the service reports an error: Not Found: No data found, symbol may be delisted");
}

TEST(ChartAnswer, ClosesAndShapes)
{
    // Wraps a list of times and a list of closes in the nesting the reader expects, so a case
    // differs from the others only in those two lists.
    const auto body = [](const std::string& timestamps, const std::string& closes) {
        return R"({"chart": {"result": [{"timestamp": )" + timestamps +
               R"(, "indicators": {"quote": [{"close": )" + closes + "}]}}], \"error\": null}}";
    };
    // A null close is skipped, so [10.5, 11.25, null] gives 11.25, and closes that are all null
    // count as no rows. A close of the wrong type, or times with no close list at all, fails the
    // whole answer instead.
    const struct {
        const char* name;
        std::string body;
        bool ok;
        std::optional<double> close;
    } cases[] = {
        {"newest close", body("[1, 2]", "[10.5, 11.25]"), true, 11.25},
        {"forming bar skipped", body("[1, 2, 3]", "[10.5, 11.25, null]"), true, 11.25},
        {"all null is no rows", body("[1, 2]", "[null, null]"), true, std::nullopt},
        {"empty timestamps is no rows", body("[]", "[]"), true, std::nullopt},
        {"integer close", body("[1]", "[2650]"), true, 2650.0},
        {"text close", body("[1]", "[\"2650\"]"), false, std::nullopt},
        {"rows without closes", R"({"chart": {"result": [{"timestamp": [1], "indicators": {"quote": [{}]}}]}})",
         false, std::nullopt},
        {"empty result", R"({"chart": {"result": [], "error": null}})", false, std::nullopt},
        {"no chart", R"({"finance": {}})", false, std::nullopt},
        {"not json", "<html>", false, std::nullopt},
    };
    for (const auto& c : cases) {
        const ChartAnswer answer = read_chart_answer(c.body);
        EXPECT_EQ(answer.ok, c.ok) << c.name << ": " << answer.error;
        EXPECT_EQ(answer.last_close, c.close) << c.name;
        // A failed answer must say why, but the wording is left open here.
        if (!c.ok) {
            EXPECT_FALSE(answer.error.empty()) << c.name;
        }
    }
}

}  // namespace
}  // namespace velmora

namespace velmora {
namespace {

TEST(ChartDaysTest, EachBarOnItsTradingDayNullsKept)
{
    // The stored answer that gives read_chart_answer its single close must come out here as
    // exactly one day.
    const std::string real = test::read_file(std::string(VELMORA_TEST_FIXTURES_DIR) + "/chart_success.json");
    const ChartDays one = read_chart_days(real);
    ASSERT_TRUE(one.ok) << one.error;
    ASSERT_EQ(one.days.size(), 1u);

    // New York sessions start at midnight local time, 05:00 UTC: 2024-01-02 and 2024-01-03.
    const ChartDays two = read_chart_days(R"({"chart": {"result": [{"meta": {"gmtoffset": -18000},
        "timestamp": [1704171600, 1704258000, 1704344400],
        "indicators": {"quote": [{"close": [2073.4, null, 2050.5]}]}}], "error": null}})");
    // The offset is added before the date is taken: 1704171600 - 18000 = 1704153600, which is
    // midnight on 2024-01-02. The null close stays as a day without a price, so the days keep
    // their places, where read_chart_answer would skip it.
    ASSERT_TRUE(two.ok) << two.error;
    ASSERT_EQ(two.days.size(), 3u);
    EXPECT_EQ(two.days[0], (AnsweredDay{"2024-01-02", 2073.4}));
    EXPECT_EQ(two.days[1], (AnsweredDay{"2024-01-03", std::nullopt}));
    EXPECT_EQ(two.days[2], (AnsweredDay{"2024-01-04", 2050.5}));

    struct Case {
        const char* body;
        const char* error;
    };
    // Each case breaks one thing and names its exact message. Two times against one close do not
    // match. 9e18 is written as a floating-point number and is refused as a day, while
    // 9000000000000000000 fits a signed 64-bit integer and is refused only for its range. The
    // largest 64-bit offset must be refused before it is added to the time 1, as that sum would
    // overflow.
    const Case failures[] = {
        {R"({"chart": {"result": null, "error": {"code": "Not Found", "description": "No data found"}}})",
         "the service reports an error: Not Found: No data found"},
        {R"({"chart": {"result": [{"timestamp": [1, 2], "indicators": {"quote": [{"close": [1.0]}]}}]}})",
         "the answer's days and closing prices do not match"},
        {R"({"chart": {"result": [{"timestamp": ["x"], "indicators": {"quote": [{"close": [1.0]}]}}]}})",
         "the answer has a day or closing price that is not a number"},
        {R"({"chart": {"result": [{"timestamp": [9e18], "indicators": {"quote": [{"close": [1.0]}]}}]}})",
         "the answer has a day or closing price that is not a number"},
        {R"({"chart": {"result": [{"timestamp": [9000000000000000000], "indicators": {"quote": [{"close": [1.0]}]}}]}})",
         "the answer has a day out of range"},
        {R"({"chart": {"result": [{"meta": {"gmtoffset": 9223372036854775807}, "timestamp": [1],
             "indicators": {"quote": [{"close": [1.0]}]}}]}})",
         "the answer's offset from UTC is out of range"},
    };
    // The body is printed with a failure because the cases have no names.
    for (const Case& c : failures) {
        const ChartDays read = read_chart_days(c.body);
        EXPECT_FALSE(read.ok) << c.body;
        EXPECT_EQ(read.error, c.error) << c.body;
    }
    EXPECT_TRUE(read_chart_days(R"({"chart": {"result": [{"indicators": {"quote": [{}]}}]}})").ok);  // no rows
}

}  // namespace
}  // namespace velmora
