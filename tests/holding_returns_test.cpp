// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <cmath>

#include "prices/holding_returns.h"
#include "files/local_time.h"
#include "support/daily_closes.h"
#include "support/temp_work_dir.h"

namespace velmora {
namespace {

DailyArchive small_archive()
{
    return test::archive_of({{"GC=F", {{"2024-01-02", 2000.0}, {"2024-01-04", 2050.0}}},
                             {"SI=F", {{"2024-01-02", 25.0}, {"2024-01-04", 26.0}}},
                             {"NZD=X", {{"2024-01-02", 1.5}, {"2024-01-04", 1.6}}}});
}

TEST(HoldingReturns, PremiumIsThePriceOverTheMeltOfThePurchaseDay)
{
    const DailyArchive archive = small_archive();
    struct Case {
        const char* item;
        std::optional<double> premium;
    };
    const Case cases[] = {
        // One ounce for NZD 3,300 on the 3rd: the 2nd's closes carry over, USD 2,200 against 2,000.
        {R"({"id": 1, "name": "a", "metal_type": "Gold", "weight": 31.1035, "purity": 1, "purchase_price": 3300,
             "purchase_currency": "NZD", "purchase_date": "2024-01-03"})", 10.0},
        // Two tenths of an ounce each, twice, for USD 12 each on the 4th: 24 against 2 x 0.1 x 26 = 5.2.
        {R"({"id": 2, "name": "b", "metal_type": "Silver", "weight": 6.2207, "purity": 0.5, "quantity": 2,
             "purchase_price": 12, "purchase_currency": "USD", "purchase_date": "2024-01-04"})",
         (24.0 / (2 * 0.1 * 26.0) - 1) * 100},
        {R"({"id": 3, "name": "c", "metal_type": "Gold", "weight": 1, "purity": 1, "purchase_price": 1,
             "purchase_date": ""})", std::nullopt},
        {R"({"id": 4, "name": "d", "metal_type": "Gold", "weight": 1, "purity": 1, "purchase_price": 1,
             "purchase_date": "2023-12-29"})", std::nullopt},
        {R"({"id": 5, "name": "e", "metal_type": "Gold", "weight": 1, "purity": 1, "purchase_price": 1,
             "purchase_date": "2024-01-05"})", std::nullopt},
        {R"({"id": 6, "name": "f", "metal_type": "Collectible", "weight": 1, "purity": 1, "purchase_price": 1,
             "purchase_date": "2024-01-02"})", std::nullopt},
        {R"({"id": 7, "name": "g", "metal_type": "Gold", "weight": 1, "purity": 1, "purchase_price": 1,
             "purchase_currency": "EUR", "purchase_date": "2024-01-02"})", std::nullopt},  // no EUR rates
    };
    for (const Case& c : cases) {
        const RecordList items = test::parse_list(std::string("[") + c.item + "]");
        const std::optional<double> premium = premium_paid(items.front(), archive);
        ASSERT_EQ(premium.has_value(), c.premium.has_value()) << c.item;
        if (premium) {
            EXPECT_NEAR(*premium, *c.premium, 1e-9) << c.item;
        }
    }
}

TEST(HoldingReturns, AnnualReturnIsMoneyWeighted)
{
    // One payment, one value a year later: the rate of the whole year.
    const auto single = annual_return({{"2023-01-01", -1000.0}, {"2024-01-01", 1100.0}});
    ASSERT_TRUE(single);
    EXPECT_NEAR(*single, std::pow(1.1, 365.25 / 365.0) - 1, 1e-9);

    // Two payments half a year apart: the rate that makes the grown flows cancel.
    const std::vector<CashFlow> two = {{"2023-01-01", -1000.0}, {"2023-07-02", -1000.0}, {"2024-01-01", 2300.0}};
    const auto rate = annual_return(two);
    ASSERT_TRUE(rate);
    double sum = 0;
    for (const auto& [day, amount] : two)
        sum += amount * std::pow(1 + *rate, days_between(day, "2024-01-01") / 365.25);
    EXPECT_NEAR(sum, 0.0, 1e-6);
    EXPECT_GT(*rate, 0.15);  // 15 % on the money over about three quarters of a year on average
    EXPECT_LT(*rate, 0.25);

    const auto loss = annual_return({{"2023-01-01", -1000.0}, {"2025-01-01", 810.0}});
    ASSERT_TRUE(loss);
    EXPECT_NEAR(*loss, std::pow(0.81, 365.25 / 731.0) - 1, 1e-9);

    EXPECT_EQ(annual_return({{"2024-01-01", -1000.0}, {"2024-01-30", 1100.0}}), std::nullopt);  // 29 days
    EXPECT_TRUE(annual_return({{"2024-01-01", -1000.0}, {"2024-01-31", 1100.0}}));              // 30 days
    EXPECT_EQ(annual_return({{"2023-01-01", 1000.0}, {"2024-01-01", 1100.0}}), std::nullopt);   // no payment
    EXPECT_EQ(annual_return({}), std::nullopt);
    EXPECT_EQ(days_between("2023-12-31", "2024-03-01"), 61);
}

}  // namespace
}  // namespace velmora
