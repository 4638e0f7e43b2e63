// SPDX-License-Identifier: GPL-3.0-or-later
// Values in settings.json that no figure may rest on are left out and named.
#include <gtest/gtest.h>

#include "ledger/settings_checks.h"
#include "json/json_reader.h"

namespace velmora {
namespace {

// Feeds small settings documents through the JSON reader into check_settings and checks which
// figures are dropped and in what words. Each case of the table goes through settings_of, is
// checked against the built-in rates with 2026-12-17 as the last day allowed, and may lose at most
// one value. The percentages are also read straight from Settings, and the dropped values are
// joined into the one note shown to the user.
Settings settings_of(const std::string& json)
{
    Settings settings;
    JsonParseResult parsed = parse_json(json);
    // One case below holds a bare NaN, so the reader has to accept it for that case to reach the
    // checks. EXPECT records a failed parse and carries on.
    EXPECT_TRUE(parsed.ok) << parsed.error;
    settings.set_document(std::move(parsed.value));
    return settings;
}

TEST(SettingsChecks, EachBadValueIsLeftOutAndNamed)
{
    const ExchangeRates built_in = default_exchange_rates();
    // The limits show in pairs: 2026-12-17 passes and 2099-01-01 drops the whole rate table, while
    // 0 and 200 % both pass because the range includes its ends. An NZD rate of 16.5 is a positive
    // number, but ten times the built-in 1.65.
    const struct {
        const char* json;
        const char* left_out;  // empty: nothing
        bool nzd_used;
    } cases[] = {
        {R"({"exchange_rates": {"date": "2026-12-15", "rates": {"NZD": 1.71, "AUD": 1.52}}})", "", true},
        {R"({"exchange_rates": {"date": "2026-12-15", "rates": {"NZD": 0, "AUD": 1.52}}})",
         "the NZD rate 0 (not a positive number)", false},
        {R"({"exchange_rates": {"date": "2026-12-15", "rates": {"NZD": NaN, "AUD": 1.52}}})",
         "the NZD rate nan (not a positive number)", false},
        {R"({"exchange_rates": {"date": "2026-12-15", "rates": {"NZD": -1.7, "AUD": 1.52}}})",
         "the NZD rate -1.7 (not a positive number)", false},
        {R"({"exchange_rates": {"date": "2026-12-15", "rates": {"NZD": "1.7", "AUD": 1.52}}})",
         "the NZD rate \"1.7\" (not a positive number)", false},
        {R"({"exchange_rates": {"date": "2026-12-15", "rates": {"NZD": 1e300, "AUD": 1.52}}})",
         "the NZD rate 1e+300 (over 5 times away from the usual ", false},
        {R"({"exchange_rates": {"date": "2026-12-15", "rates": {"NZD": 0.001, "AUD": 1.52}}})",
         "the NZD rate 0.001 (over 5 times away from the usual ", false},
        {R"({"exchange_rates": {"date": "2026-12-15", "rates": {"NZD": 16.5, "AUD": 1.52}}})",
         "the NZD rate 16.5 (over 5 times away from the usual ", false},
        {R"({"exchange_rates": {"date": "2099-01-01", "rates": {"NZD": 1.71}}})",
         "the rates of 2099-01-01 (a day after tomorrow)", false},
        {R"({"exchange_rates": {"date": "2026-12-17", "rates": {"NZD": 1.71}}})", "", true},  // tomorrow
        {R"({"buy_back_percent": {"Gold": 1e308}})", "the Gold buy-back of 1e+308 % (outside 0 to 200 %)", false},
        {R"({"buy_back_percent": {"Silver": -5}})", "the Silver buy-back of -5 % (outside 0 to 200 %)", false},
        {R"({"buy_back_percent": {"Silver": 200, "Gold": 0}})", "", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.json);
        const Settings settings = settings_of(c.json);
        const CheckedSettings checked = check_settings(settings, built_in, "2026-12-17");
        if (*c.left_out == '\0') {
            // The text after << is evaluated only when the check fails, so front() is never called
            // on an empty list.
            EXPECT_TRUE(checked.left_out.empty()) << checked.left_out.front();
        } else {
            ASSERT_EQ(checked.left_out.size(), 1u);
            // rfind from position 0 compares the start alone, which lets a case stop before the
            // usual rate that ends the message.
            EXPECT_EQ(checked.left_out[0].rfind(c.left_out, 0), 0u) << checked.left_out[0];
        }
        EXPECT_EQ(checked.rates && checked.rates->rates.contains("NZD"), c.nzd_used);
        // A rate left out is never used; a good one beside it still is.
        if (checked.rates && checked.rates->rates.contains("AUD")) {
            EXPECT_DOUBLE_EQ(checked.rates->rates.at("AUD"), 1.52);
        }
    }
    // No check_settings runs here: Settings itself answers 100 in place of the unusable 1e308 and
    // still gives Silver its own 90.
    EXPECT_EQ(settings_of(R"({"buy_back_percent": {"Gold": 1e308, "Silver": 90}})").buy_back_percent("Gold"), 100.0);
    EXPECT_EQ(settings_of(R"({"buy_back_percent": {"Gold": 1e308, "Silver": 90}})").buy_back_percent("Silver"), 90.0);
    EXPECT_EQ(settings_note("settings.json", {"the NZD rate 0 (not a positive number)", "the rates of 2099-01-01 (a day after tomorrow)"}),
              "⚠ settings.json: left out the NZD rate 0 (not a positive number); the rates of 2099-01-01 (a day after tomorrow)");
    EXPECT_EQ(settings_note("settings.json", {}), "");
}

}  // namespace
}  // namespace velmora
