// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include "reports/valuation_contents.h"
#include "support/temp_work_dir.h"

namespace velmora {
namespace {

// Six holdings bought and valued in three currencies, shown in NZD
// (2 per US dollar, 0.8 euro per dollar), gold 4000, silver 50, platinum
// 2000 NZD an ounce; every figure below worked out by hand.
constexpr const char* kSix = R"([
  {"id": 1, "name": "Gold Bar", "metal_type": "Gold", "quantity": 2, "weight": 31.1035, "purity": 1.0,
   "purchase_price": 3000.0, "purchase_currency": "USD", "purchase_date": "2024-01-15"},
  {"id": 2, "name": "Eagle MS-70", "metal_type": "Gold", "quantity": 1, "weight": 31.1035, "purity": 1.0,
   "purchase_price": 2500.0, "purchase_currency": "USD", "purchase_date": "2024-02-01",
   "grading_service": "PCGS", "grade": "MS-70", "cert_number": "41234567",
   "numismatic_value": 6000.0, "numismatic_currency": "USD", "valued_on": "2026-06-01"},
  {"id": 3, "name": "Roo", "metal_type": "Silver", "quantity": 10, "weight": 31.1035, "purity": 0.999,
   "purchase_price": 40.0, "purchase_currency": "NZD", "purchase_date": "2024-03-01", "invoice": "invoices/roo.pdf"},
  {"id": 4, "name": "Platinum Maple", "metal_type": "Platinum", "quantity": 1, "weight": 31.1035, "purity": 0.999,
   "purchase_price": 1000.0, "purchase_currency": "EUR", "numismatic_value": 1500.0,
   "numismatic_currency": "EUR", "valued_on": "2026-06-01"},
  {"id": 5, "name": "Morgan", "metal_type": "Collectible", "quantity": 2, "weight": 26.73, "purity": 0.9,
   "purchase_price": 100.0, "purchase_currency": "USD", "numismatic_value": 300.0, "numismatic_currency": "EUR"},
  {"id": 6, "name": "Token", "metal_type": "Collectible", "quantity": 1, "weight": 5, "purity": 0.5,
   "purchase_price": 50.0, "purchase_currency": "NZD"}])";

TEST(ValuationReport, TotalsOfSixHoldingsInThreeCurrencies)
{
    const RecordList items = test::parse_list(kSix);
    MetalPrices prices;
    prices.prices = {Number::of_real(4000), Number::of_real(50), Number::of_real(2000), Number::of_real(1500),
                     Number::of_real(6)};
    const ExchangeRates rates{{"USD", 1.0}, {"NZD", 2.0}, {"EUR", 0.8}};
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
