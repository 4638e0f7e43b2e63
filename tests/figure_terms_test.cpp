// SPDX-License-Identifier: GPL-3.0-or-later
// The Portfolio Summary's "Figures and their terms": each figure is the one
// the screen it names shows, so any two totals can be reconciled.
#include <gtest/gtest.h>

#include "present/history_table.h"
#include "present/portfolio_contents.h"
#include "reports/figure_terms.h"
#include "reports/valuation_contents.h"
#include "support/daily_closes.h"
#include "support/temp_work_dir.h"

namespace velmora {
namespace {

// The figure of the line that starts with label: the text up to " (".
std::string figure_of(const std::vector<std::string>& lines, const std::string& label)
{
    // Searching backwards from position 0 can match only at the start of the line, so a label that
    // merely occurs further along is passed over.
    for (const std::string& line : lines)
        if (line.rfind("  " + label + ": ", 0) == 0) {
            // The 4 covers the two leading spaces and the ": " after the label. "Cost as paid" has
            // 12 characters, so its figure starts at 16.
            const size_t from = label.size() + 4;
            // Without a " (" the length becomes huge and substr stops at the end of the line, so
            // the whole rest is returned.
            return line.substr(from, line.find(" (", from) - from);
        }
    // Records the failure without ending the test; the empty figure then goes into the caller's
    // comparison.
    ADD_FAILURE() << "no line " << label;
    return {};
}

// One set of inputs goes both to figures_and_terms and to the builders of the portfolio, history
// and valuation, and the texts are compared. No amount is written out here, so the test holds the
// figures to each other and not to fixed sums.
TEST(FigureTerms, EachFigureIsTheOneItsScreenShows)
{
    // The items differ in what could make totals drift apart: three purchase currencies, a fee on
    // one item, a collector value on another, and two records without a quantity.
    const RecordList items = test::parse_list(R"([
      {"id": 1, "name": "Kiwi", "metal_type": "Gold", "quantity": 2, "weight": 31.1035, "purity": 0.9999,
       "purchase_price": 3000, "purchase_currency": "USD", "purchase_date": "2026-12-01", "purchase_fee": 40},
      {"id": 2, "name": "Roo", "metal_type": "Silver", "quantity": 10, "weight": 31.1035, "purity": 0.999,
       "purchase_price": 40, "purchase_currency": "NZD", "purchase_date": "2026-12-02"},
      {"id": 3, "name": "Eagle MS-70", "metal_type": "Gold", "weight": 33.931, "purity": 0.9167,
       "purchase_price": 2500, "purchase_currency": "USD", "purchase_date": "2025-01-15",
       "numismatic_value": 6000, "numismatic_currency": "USD", "valued_on": "2026-06-01"},
      {"id": 4, "name": "Medal", "metal_type": "Collectible", "weight": 20, "purity": 1, "purchase_price": 80,
       "purchase_currency": "GBP", "purchase_date": "2026-12-03"}])");
    // Two of the 12 Roo were sold, which leaves the 10 in the list above and gives the realised
    // gains a sale to count.
    const RecordList sales = test::parse_list(R"([{"sale_id": 1, "sale_date": "2026-12-10", "quantity": 2,
       "sale_price": 60.0, "sale_currency": "NZD", "sale_fee": 0.0, "notes": "", "date_recorded": "2026-12-10 09:00:00",
       "item": {"id": 2, "name": "Roo", "metal_type": "Silver", "quantity": 12, "weight": 31.1035, "purity": 0.999,
                "purchase_price": 40, "purchase_currency": "NZD", "purchase_date": "2026-12-02",
                "date_added": "2026-12-02 10:00:00"}}])");
    // The newest close is 2026-12-14, the day before the test's today, so the two dates can be
    // told apart in the text.
    const DailyArchive archive = test::archive_of({
        {"GC=F", {{"2026-12-01", 2000.0}, {"2026-12-14", 2100.0}}},
        {"SI=F", {{"2026-12-01", 30.0}, {"2026-12-14", 32.0}}},
        {"NZD=X", {{"2026-12-01", 1.70}, {"2026-12-14", 1.75}}},
        {"GBP=X", {{"2026-12-01", 0.79}, {"2026-12-14", 0.80}}},
    });
    MetalPrices live;
    // The first two live prices, 3700 and 57, are far from the newest closes of 2100 and 32, so a
    // figure taken from the wrong source would not match.
    live.prices = {Number::of_real(3700), Number::of_real(57), Number::of_real(1700), Number::of_real(1900),
                   Number::of_real(8)};
    const ExchangeRates rates{{"USD", 1.0}, {"NZD", 1.75}, {"GBP", 0.8}};
    const std::string currency = "NZD", rates_day = "2026-12-14", today = "2026-12-15", symbol = "$";
    const HistoryInputs in{items, sales, archive, live, currency, rates, rates_day, MoneyFormat{}, today};

    const std::vector<std::string> lines = figures_and_terms(in, {"14:04:00", "quotes service"});
    ASSERT_EQ(lines.front(), "Figures and their terms:");

    const PortfolioContents portfolio = build_portfolio_contents({items, live, currency, rates, MoneyFormat{}});
    // The portfolio's totals carry their own label, so it is put in front of the bare figure
    // before comparing.
    EXPECT_EQ("Total Current: " + figure_of(lines, "Value at live prices"), portfolio.total_current);
    EXPECT_EQ("Total Purchase: " + figure_of(lines, "Cost at today's rates"), portfolio.total_purchase);

    const HistoryFigures figures = history_figures(in);
    const std::vector<HistoryRow> history = history_table(in, figures);
    // The last history row is the one that must agree: cell 3 holds its value and cell 2 its cost.
    EXPECT_EQ(figure_of(lines, "Value at the newest daily close"), history.back().cells[3]);
    EXPECT_EQ(figure_of(lines, "Cost as paid"), history.back().cells[2]);
    const std::string summary = collection_summary(history, figures, MoneyFormat{});
    const std::string realised = figure_of(lines, "Realised gains");
    // The bars on both sides make the whole figure match; a longer number that contains it would
    // not do.
    EXPECT_NE(summary.find("| realised " + realised + " |"), std::string::npos) << summary;

    // The ledger gets the rates history_figures arrived at, so both sides convert the cost on the
    // same basis.
    const ValuationContents report = valuation_contents({items, live, currency, rates, symbol}, {}, 0,
                                                        LedgerRates{archive, figures.now.rates});
    // The same figures; the report writes them with the currency's code for an insurer.
    const MoneyFormat screen("$");
    EXPECT_EQ(figure_of(lines, "Market value"), screen.amount(report.market));
    EXPECT_EQ(figure_of(lines, "Insured value"), screen.amount(report.insured));
    EXPECT_EQ("≈" + screen.amount(report.cost), figure_of(lines, "Cost as paid"));  // the report's cost is the ledger's
    EXPECT_EQ(report.totals.back().second, "≈" + MoneyFormat::coded(currency).amount(report.cost));
    EXPECT_NE(lines[1].find("(Portfolio tab; prices of 14:04:00 from the quotes service)"), std::string::npos)
        << lines[1];
    // The day named is that of the newest archived close, not today, 2026-12-15.
    EXPECT_NE(lines[2].find("the close of 2026-12-14"), std::string::npos) << lines[2];
}

}  // namespace
}  // namespace velmora
