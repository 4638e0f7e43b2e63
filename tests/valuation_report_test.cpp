// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include "present/history_table.h"
#include "reports/valuation_contents.h"
#include "support/daily_closes.h"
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
    // These names are passed along with the records in both reports of this test, so the two
    // differ only in their timestamp.
    const std::string currency = "NZD", symbol = "$";
    ValuationBasis basis;
    basis.owner = "A. Collector";
    basis.price_lines = {"Gold 4000.00 NZD/oz — quotes service, 14:04:00"};
    // No LedgerRates argument is given here, so foreign purchase costs fall back to the current
    // rates and come out marked as estimates.
    const ValuationContents report = valuation_contents({items, prices, currency, rates, symbol}, basis, 1766000000);
    ASSERT_TRUE(report.ok) << report.error;
    // Melt: 8000 + 4000 + 499.50 + 1998; market: 12000 + 3750 + 1500;
    // insured: 8000 + 12000 + 499.50 + 3750 + 1500 + 50 (the token at its cost).
    EXPECT_NEAR(report.melt, 14497.5, 1e-6);
    EXPECT_NEAR(report.market, 17250.0, 1e-6);
    // Each holding counts once: at its market value where one is given, otherwise at melt, and at
    // cost when it has neither. The eagle therefore adds 12000 rather than its 4000 of melt.
    EXPECT_NEAR(report.insured, 25799.5, 1e-6);
    EXPECT_NEAR(report.cost, 12000 + 5000 + 400 + 2500 + 400 + 50, 1e-6);
    // The comparison with this list is exact, so wording, rounding, thousands separators and row
    // order all matter. Market value names its coverage because only three holdings carry one:
    // 12000 + 3750 + 1500.
    const std::vector<std::pair<std::string, std::string>> totals = {
        {"Holdings", "6"},          {"Pieces", "17"},
        {"Fine Gold", "3.000 oz t"}, {"Fine Silver", "9.990 oz t"},
        {"Fine Platinum", "0.999 oz t"}, {"Melt value", "NZD 14,497.50"},
        {"Market value (given for 3 of 6)", "NZD 17,250.00"}, {"Insured value", "NZD 25,799.50"},
        // No daily prices: every foreign cost is at today's rate, and says so.
        {"Purchase cost", "≈NZD 20,350.00"}};
    EXPECT_EQ(report.totals, totals);
    EXPECT_EQ(report.cover.front(), "Owner: A. Collector");
    // A fatal check, since groups[3] is indexed further down and would be out of range with fewer
    // groups.
    ASSERT_EQ(report.groups.size(), 4u);  // gold, silver, platinum, collectibles
    EXPECT_EQ(report.groups[0].heading, "Gold");
    const ValuationRow& eagle = report.groups[0].rows[1];
    EXPECT_EQ(eagle.grading, "PCGS MS-70 41234567");
    EXPECT_EQ(eagle.melt, "NZD 4,000.00");
    EXPECT_EQ(eagle.market, "NZD 12,000.00 (2026-06-01)");
    EXPECT_EQ(eagle.insured, "NZD 12,000.00");
    EXPECT_EQ(report.groups[1].rows[0].invoice, "roo.pdf");
    // One cell per column, with blanks where a subtotal makes no sense. The two equal amounts are
    // different columns: melt is 8000 + 4000, market is the eagle's 12000 alone. Insured is 8000 +
    // 12000, and cost 12000 + 5000 keeps the ≈ mark.
    const std::vector<std::string> gold_subtotal = {"",  "Subtotal", "3",         "",          "",
                                                    "3.000 oz t", "",   "≈NZD 17,000.00", "",          "NZD 12,000.00",
                                                    "NZD 12,000.00",  "NZD 20,000.00", ""};
    EXPECT_EQ(report.groups[0].subtotal, gold_subtotal);
    const ValuationGroup& collectibles = report.groups[3];
    EXPECT_EQ(collectibles.heading, "Collectibles");
    // A holding without a melt value shows a dash, not a zero amount.
    EXPECT_EQ(collectibles.rows[0].melt, "—");
    EXPECT_EQ(collectibles.rows[0].market, "NZD 1,500.00");
    // A value over three years old says so.
    const ValuationContents later = valuation_contents({items, prices, currency, rates, symbol}, basis, 1766000000 +
                                                        std::time_t{4} * 365 * 24 * 3600);
    // Four times 365 days moves the report to December 2029, about three and a half years after
    // the valuation. The amount stays the same; only the date note turns into a warning.
    EXPECT_EQ(later.groups[0].rows[1].market, "NZD 12,000.00 (⚠ valued 2026-06-01)");
    // This reference still points into the first report, not the later one.
    EXPECT_EQ(collectibles.rows[1].insured, "NZD 50.00");
}

// The cost an insurer or executor needs is what was paid: dealer fees
// included, at each purchase day's rate, the very figure the History tab
// totals.
TEST(ValuationReport, PurchaseCostIsTheLedgersCost)
{
    // The price is per piece and the fee per purchase, so the Kiwi costs 2 × 3000 + 40. The
    // Morgan's USD numismatic value must not leak into its NZD cost.
    const RecordList items = test::parse_list(R"([
      {"id": 1, "name": "Kiwi", "metal_type": "Gold", "quantity": 2, "weight": 31.1035, "purity": 1.0,
       "purchase_price": 3000.0, "purchase_currency": "USD", "purchase_date": "2026-10-01", "purchase_fee": 40.0},
      {"id": 2, "name": "Morgan", "metal_type": "Collectible", "quantity": 1, "weight": 26.73, "purity": 0.9,
       "purchase_price": 100.0, "purchase_currency": "NZD", "purchase_date": "2026-11-02",
       "numismatic_value": 300.0, "numismatic_currency": "USD"}])");
    // The two days have different NZD closes so a wrong choice shows: at 1.7 the total would be
    // 10,368 instead of 9,764.
    const DailyArchive archive = test::archive_of({{"GC=F", {{"2026-10-01", 2000.0}, {"2026-12-14", 2300.0}}},
                                                   {"NZD=X", {{"2026-10-01", 1.6}, {"2026-12-14", 1.7}}}});
    const MetalPrices prices = test::six_holdings_prices();
    const ExchangeRates rates = {{"USD", 1.0}, {"NZD", 1.7}};
    const std::string currency = "NZD", symbol = "$", rates_day = "2026-12-14", today = "2026-12-15";
    const ValuationContents report = valuation_contents({items, prices, currency, rates, symbol}, {}, 1766000000,
                                                        LedgerRates{archive, rates});
    ASSERT_TRUE(report.ok) << report.error;
    // (2 × 3000 + 40) USD at 1.6 on 2026-10-01; 100 NZD needs no rate.
    EXPECT_NEAR(report.cost, 6040 * 1.6 + 100, 1e-6);
    // With a close on the purchase day nothing is estimated, so the total below has no ≈ in front.
    EXPECT_FALSE(report.cost_estimated);
    EXPECT_EQ(report.totals.back().second, "NZD 9,764.00");

    // With no sales, the history covers just the two holdings the report values.
    const RecordList no_sales;
    const HistoryInputs history{items, no_sales, archive, prices, currency, rates, rates_day, MoneyFormat{}, today};
    const HistoryFigures figures = history_figures(history);
    double history_cost = 0;
    for (const HoldingFigures& f : figures.holdings)
        history_cost += f.cost.amount;
    // Tighter than the hand-worked check above, because both sides should come from the same
    // calculation.
    EXPECT_NEAR(report.cost, history_cost, 1e-9);
}

}  // namespace
}  // namespace velmora
