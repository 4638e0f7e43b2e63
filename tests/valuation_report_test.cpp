// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include "reports/valuation_contents.h"
#include "support/six_holdings.h"
#include "support/temp_work_dir.h"

namespace velmora {
namespace {

// Every figure below worked out by hand (the holdings in support/six_holdings.h).
TEST(ValuationReport, TotalsOfSixHoldingsInThreeCurrencies)
{
    const RecordList items = test::parse_list(test::kSixHoldings);
    const MetalPrices prices = test::six_holdings_prices();
    const ExchangeRates rates = test::six_holdings_rates();
    const std::string currency = "NZD", symbol = "$";
    ValuationBasis basis;
    basis.owner = "A. Collector";
    basis.price_lines = {"Gold 4000.00 NZD/oz — quotes service, 14:04:00"};
    const ValuationContents report = valuation_contents({items, prices, currency, rates, symbol}, basis, 1766000000);
    ASSERT_TRUE(report.ok) << report.error;
    // Melt: 8000 + 4000 + 499.50 + 1998; market: 12000 + 3750 + 1500;
    // insured: 8000 + 12000 + 499.50 + 3750 + 1500 + 50 (the token at its cost).
    EXPECT_NEAR(report.melt, 14497.5, 1e-6);
    EXPECT_NEAR(report.market, 17250.0, 1e-6);
    EXPECT_NEAR(report.insured, 25799.5, 1e-6);
    EXPECT_NEAR(report.cost, 12000 + 5000 + 400 + 2500 + 400 + 50, 1e-6);
    const std::vector<std::pair<std::string, std::string>> totals = {
        {"Holdings", "6"},          {"Pieces", "17"},
        {"Fine Gold", "3.000 oz t"}, {"Fine Silver", "9.990 oz t"},
        {"Fine Platinum", "0.999 oz t"}, {"Melt value", "$14497.50"},
        {"Market value", "$17250.00"}, {"Insured value", "$25799.50"},
        {"Purchase cost", "$20350.00"}};
    EXPECT_EQ(report.totals, totals);
    EXPECT_EQ(report.cover.front(), "Owner: A. Collector");
    ASSERT_EQ(report.groups.size(), 4u);  // gold, silver, platinum, collectibles
    EXPECT_EQ(report.groups[0].heading, "Gold");
    const ValuationRow& eagle = report.groups[0].rows[1];
    EXPECT_EQ(eagle.grading, "PCGS MS-70 41234567");
    EXPECT_EQ(eagle.melt, "$4000.00");
    EXPECT_EQ(eagle.market, "$12000.00 (2026-06-01)");
    EXPECT_EQ(eagle.insured, "$12000.00");
    EXPECT_EQ(report.groups[1].rows[0].invoice, "roo.pdf");
    const std::vector<std::string> gold_subtotal = {"",  "Subtotal", "3",         "",          "",
                                                    "3.000 oz t", "",   "$17000.00", "",          "$12000.00",
                                                    "$12000.00",  "$20000.00", ""};
    EXPECT_EQ(report.groups[0].subtotal, gold_subtotal);
    const ValuationGroup& collectibles = report.groups[3];
    EXPECT_EQ(collectibles.heading, "Collectibles");
    EXPECT_EQ(collectibles.rows[0].melt, "—");
    EXPECT_EQ(collectibles.rows[0].market, "$1500.00");
    // A value over three years old says so.
    const ValuationContents later = valuation_contents({items, prices, currency, rates, symbol}, basis, 1766000000 +
                                                        std::time_t{4} * 365 * 24 * 3600);
    EXPECT_EQ(later.groups[0].rows[1].market, "$12000.00 (⚠ valued 2026-06-01)");
    EXPECT_EQ(collectibles.rows[1].insured, "$50.00");
}

}  // namespace
}  // namespace velmora
