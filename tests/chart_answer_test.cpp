// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include "prices/chart_answer.h"
#include "support/temp_work_dir.h"

namespace velmora {
namespace {

std::string fixture(const char* name)
{
    return test::read_file(std::string(VELMORA_TEST_FIXTURES_DIR) + "/" + name);
}

TEST(ChartAnswer, RealAnswers)
{
    const ChartAnswer success = read_chart_answer(fixture("chart_success.json"));
    ASSERT_TRUE(success.ok) << success.error;
    EXPECT_EQ(success.last_close, 1524.5);

    const ChartAnswer no_rows = read_chart_answer(fixture("chart_no_rows.json"));
    ASSERT_TRUE(no_rows.ok) << no_rows.error;
    EXPECT_FALSE(no_rows.last_close.has_value());

    const ChartAnswer not_found = read_chart_answer(fixture("chart_error_not_found.json"));
    EXPECT_FALSE(not_found.ok);
    EXPECT_EQ(not_found.error, "the service reports an error: Not Found: No data found, symbol may be delisted");
}

TEST(ChartAnswer, ClosesAndShapes)
{
    const auto body = [](const std::string& timestamps, const std::string& closes) {
        return R"({"chart": {"result": [{"timestamp": )" + timestamps +
               R"(, "indicators": {"quote": [{"close": )" + closes + "}]}}], \"error\": null}}";
    };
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
        if (!c.ok) {
            EXPECT_FALSE(answer.error.empty()) << c.name;
        }
    }
}

}  // namespace
}  // namespace velmora
