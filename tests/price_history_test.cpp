// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include "prices/price_fetch.h"
#include "json/json_writer.h"
#include "files/local_time.h"

namespace velmora {
namespace {

// Only the gold price differs between the results built here, so it serves as a mark by which a
// test can tell one snapshot from another.
PriceResult result_in(const std::string& currency, double gold)
{
    PriceResult result = fallback_result(currency, default_exchange_rates());
    result.prices[0] = Number::of_real(gold);
    result.record = true;
    return result;
}

TEST(PriceHistory, SnapshotKeysInFileOrder)
{
    RecordList history;
    PriceResult usd = fallback_result("USD", default_exchange_rates());
    record_snapshot(history, usd, 0);
    ASSERT_EQ(history.size(), 1u);
    // The names are collected in the order the record holds them, so a key that moves, goes
    // missing or is added fails the comparison.
    std::vector<std::string> keys;
    for (const auto& member : history[0].members())
        keys.push_back(member.key.str());
    EXPECT_EQ(keys, (std::vector<std::string>{"timestamp", "gold_price", "silver_price", "platinum_price",
                                              "palladium_price", "copper_price", "currency"}));
    // The integer fallbacks recorded in USD stay integers in the file.
    const std::string written = write_json(history[0], "\n");
    // The comma in the pattern is part of the check: a price written as 1950.0 would not match it.
    EXPECT_NE(written.find("\"gold_price\": 1950,"), std::string::npos) << written;
    EXPECT_NE(written.find("\"copper_price\": 3.8,"), std::string::npos) << written;
    EXPECT_NE(written.find("\"currency\": \"USD\""), std::string::npos) << written;
}

TEST(PriceHistory, KeepsTheNewestHundred)
{
    for (size_t before : {size_t{99}, size_t{100}, size_t{150}}) {
        RecordList history;
        for (size_t i = 0; i < before; ++i)
            record_snapshot(history, result_in("NZD", static_cast<double>(i)), 0);
        record_snapshot(history, result_in("NZD", 1000.0), 0);
        ASSERT_EQ(history.size(), 100u) << before;
        EXPECT_EQ(history.back().find("gold_price")->as_real(), 1000.0);
        // The gold prices count up from 0, so the front one tells how many were dropped: with 150
        // before, 151 are recorded, 0 to 50 go and 51 is left, which is 150 - 99. With 99 before,
        // nothing is dropped.
        EXPECT_EQ(history.front().find("gold_price")->as_real(), static_cast<double>(before - 99)) << before;
    }
}

TEST(PriceLabel, TextInTwoDecimals)
{
    const PriceResult nzd = fallback_result("NZD", default_exchange_rates());
    std::tm noon{};
    noon.tm_year = 124;
    noon.tm_mon = 0;
    noon.tm_mday = 15;
    noon.tm_hour = 12;
    noon.tm_min = 5;
    noon.tm_sec = 9;
    // -1 leaves it to mktime to work out daylight saving. The fields are local time, as is the
    // label's, so the expected 12:05:09 does not hang on the machine's time zone.
    noon.tm_isdst = -1;
    EXPECT_EQ(price_label_text(nzd.prices, "$", "NZD", std::mktime(&noon)),
              "Gold: $3217.50/oz | Silver: $37.95/oz | Platinum: $1567.50/oz | Palladium: $1815.00/oz | "
              "Copper: $6.27/lb | Currency: NZD | Last update: 12:05:09");
}

TEST(PriceLabel, StalePricesSayWhatTheyAre)
{
    const std::time_t now = std::time(nullptr);
    auto history_at = [](std::time_t moment) {
        JsonValue snapshot = JsonValue::object();
        snapshot.set("timestamp", JsonValue::text(format_local_time(moment, kStampPattern)));
        return RecordList{snapshot};
    };
    // Formatted from the same now that dates the record, so the two agree even if the clock passes
    // a minute while the test runs.
    const std::string eleven_minutes_ago = format_local_time(now - 660, "%H:%M");
    const struct {
        bool fallback;
        RecordList history;
        std::string note;
    } cases[] = {
        {false, history_at(now - 3600), ""},  // fetched prices are live, whatever the history
        {true, {}, " | Offline: fallback prices"},
        {true, history_at(now - 300), " | Offline: fallback prices"},
        {true, history_at(now - 660), " | Offline: fallback prices | Prices from " + eleven_minutes_ago},
        {true, {JsonValue::integer(7)}, " | Offline: fallback prices"},  // a record without a time
    };
    for (const auto& c : cases)
        EXPECT_EQ(stale_prices_note(c.fallback, c.history, now), c.note);
}

}  // namespace
}  // namespace velmora
