// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include "ledger/worth_by_day.h"
#include "support/daily_closes.h"
#include "support/temp_work_dir.h"

namespace velmora {
namespace {

// Shared by both tests: with no sales, a holding counts on every day from its purchase onwards.
const RecordList kNoSales;
const ExchangeRates kRates = default_exchange_rates();

// Worked by hand: gold bought in NZD on the 2nd, a collectible in USD on the
// 3rd, silver in EUR counted from its date_added on the 4th; no gold close on
// the 4th, so the 3rd's carries over; the display currency is NZD. Values
// follow each day's rates; each cost stays at its purchase day's.
TEST(WorthByDay, PurchasesInTheirCurrenciesOnTheirDaysAtEachDaysRates)
{
    // The silver is 311.035 g × 0.5 × 2, or 10 fine ounces, and costs 2 × 100 EUR. The last record
    // has no weight and adds nothing to any day, neither value nor cost.
    const RecordList items = test::parse_list(R"([
      {"id": 1, "name": "Gold", "metal_type": "Gold", "weight": 31.1035, "purity": 1, "quantity": 1,
       "purchase_price": 3000, "purchase_currency": "NZD", "purchase_date": "2024-01-02"},
      {"id": 2, "name": "Silver", "metal_type": "Silver", "weight": 311.035, "purity": 0.5, "quantity": 2,
       "purchase_price": 100, "purchase_currency": "EUR", "purchase_date": "",
       "date_added": "2024-01-04 09:00:00"},
      {"id": 3, "name": "Medal", "metal_type": "Collectible", "weight": 10, "purity": 1,
       "purchase_price": 50, "purchase_currency": "USD", "purchase_date": "2024-01-03"},
      {"id": 4, "name": "Broken", "metal_type": "Gold", "purity": 1, "purchase_price": 1}
    ])");
    // The gaps are deliberate. NZD has no rate on the 2nd and EUR none on the 4th, so the rates of
    // the 1st, 1.6 and 0.9, carry forward just as the gold close does.
    const DailyArchive archive = test::archive_of({
        {"GC=F", {{"2024-01-02", 2000.0}, {"2024-01-03", 2100.0}, {"2024-01-05", 2200.0}}},
        {"SI=F", {{"2024-01-01", 24.0}, {"2024-01-02", 25.0}, {"2024-01-03", 25.0}, {"2024-01-04", 26.0},
                  {"2024-01-05", 27.0}}},
        {"NZD=X", {{"2024-01-01", 1.6}, {"2024-01-03", 1.6}, {"2024-01-04", 1.5}, {"2024-01-05", 1.5}}},
        {"EUR=X", {{"2024-01-01", 0.9}, {"2024-01-05", 0.9}}},
    });
    const std::vector<DayWorth> worth = worth_by_day({items, kNoSales, archive, "NZD", kRates});

    struct Expected {
        const char* day;
        double value;
        double cost;
    };
    // The medal shows the two rules apart: on the 4th it is worth 50 × 1.5 = 75 while its cost
    // stays 50 × 1.6 = 80. The silver's 200 EUR go through US dollars: 200 / 0.9 × 1.5 is about
    // 333.33 NZD.
    const Expected expected[] = {
        {"2024-01-02", 2000 * 1.6, 3000},
        {"2024-01-03", 2100 * 1.6 + 50 * 1.6, 3000 + 50 * 1.6},
        {"2024-01-04", 2100 * 1.5 + 10 * 26 * 1.5 + 50 * 1.5, 3000 + 200 / 0.9 * 1.5 + 50 * 1.6},
        {"2024-01-05", 2200 * 1.5 + 10 * 27 * 1.5 + 50 * 1.5, 3000 + 200 / 0.9 * 1.5 + 50 * 1.6},
    };
    // Fatal, because the loop below uses one index for both lists.
    ASSERT_EQ(worth.size(), std::size(expected));  // nothing owned on the 1st
    for (size_t i = 0; i < worth.size(); ++i) {
        EXPECT_EQ(worth[i].day, expected[i].day);
        // The tolerance is relative, one part in a thousand million, since the sums may be added
        // in another order than here.
        EXPECT_NEAR(worth[i].value, expected[i].value, 1e-9 * expected[i].value) << expected[i].day;
        EXPECT_NEAR(worth[i].cost, expected[i].cost, 1e-9 * expected[i].cost) << expected[i].day;
    }
}

TEST(WorthByDay, DaysBeforeANeededSeriesBeginsAreLeftOut)
{
    const RecordList items = test::parse_list(R"([
      {"id": 1, "name": "Plat", "metal_type": "Platinum", "weight": 31.1035, "purity": 1, "purchase_price": 900,
       "purchase_currency": "USD", "purchase_date": "2023-12-01"}
    ])");
    // Gold has a close on the 2nd, but the only holding is platinum, whose series starts on the
    // 3rd. That day is left out rather than valued at zero.
    const DailyArchive archive = test::archive_of({
        {"PL=F", {{"2024-01-03", 950.0}, {"2024-01-04", 960.0}}},
        {"GC=F", {{"2024-01-02", 2000.0}}},
        {"GBP=X", {{"2024-01-04", 0.8}}},
    });
    const std::vector<DayWorth> in_usd = worth_by_day({items, kNoSales, archive, "USD", kRates});
    ASSERT_EQ(in_usd.size(), 2u);
    EXPECT_EQ(in_usd[0].day, "2024-01-03");
    EXPECT_DOUBLE_EQ(in_usd[0].value, 950.0);
    EXPECT_DOUBLE_EQ(in_usd[0].cost, 900.0);
    // Pounds also need the GBP rate, which starts on the 4th, so the 3rd drops out as well and one
    // day remains, worth 960 × 0.8 = 768.
    const std::vector<DayWorth> in_gbp = worth_by_day({items, kNoSales, archive, "GBP", kRates});
    ASSERT_EQ(in_gbp.size(), 1u);
    EXPECT_EQ(in_gbp[0].day, "2024-01-04");
    EXPECT_DOUBLE_EQ(in_gbp[0].value, 960.0 * 0.8);
    // Without holdings there are no days at all, even though the archive has closes.
    EXPECT_TRUE(worth_by_day({kNoSales, kNoSales, archive, "USD", kRates}).empty());
}

}  // namespace
}  // namespace velmora
