// SPDX-License-Identifier: GPL-3.0-or-later
// Selling a product across its purchases by a stated method, the disposal's
// undo and correction as a whole, and the tax year.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "collection/collection.h"
#include "files/data_files.h"
#include "ledger/realised_gains.h"
#include "ledger/tax_lots.h"
#include "ledger/tax_year.h"
#include "present/sales_table.h"
#include "reports/tax_year_report.h"
#include "prices/currency.h"
#include "support/sales.h"
#include "support/temp_work_dir.h"

namespace velmora {
namespace {

using test::read_file;
using test::write_file;

// One coin bought three times (listed A, B, C; C is the oldest), and another
// coin that is not the product.
const char* kThreePurchases = R"([
 {"id": 1, "name": "Maple", "metal_type": "Gold", "quantity": 3, "weight": 31.1035, "purity": 0.9999,
  "purchase_price": 3000.0, "purchase_currency": "NZD", "purchase_date": "2023-01-10", "notes": "",
  "date_added": "2023-01-10 10:00:00", "purchase_fee": 30.0},
 {"id": 2, "name": "Maple", "metal_type": "Gold", "quantity": 4, "weight": 31.1035, "purity": 0.9999,
  "purchase_price": 3500.0, "purchase_currency": "NZD", "purchase_date": "2024-02-15", "notes": "",
  "date_added": "2024-02-15 10:00:00"},
 {"id": 3, "name": "Kiwi", "metal_type": "Gold", "quantity": 1, "weight": 31.1035, "purity": 0.9999,
  "purchase_price": 2500.0, "purchase_currency": "NZD", "purchase_date": "2022-01-01", "notes": "",
  "date_added": "2022-01-01 10:00:00"},
 {"id": 4, "name": "Maple", "metal_type": "Gold", "quantity": 2, "weight": 31.1035, "purity": 0.9999,
  "purchase_price": 2800.0, "purchase_currency": "NZD", "purchase_date": "2022-06-01", "notes": "",
  "date_added": "2022-06-01 10:00:00", "purchase_fee": 20.0, "tax_exempt": true}])";

// Gives each test its own folder with the four holdings loaded and saved. lots() and record() wrap
// the two halves of a sale: the plan is worked out from the lots, then its takes are handed to the
// collection as one disposal.
class TaxLots : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The holdings are loaded and saved straight away so that the files on disk are in the
        // form the collection itself writes. The tests compare whole files after an undo, and
        // without this first save a mere difference of form could look like a failed undo.
        write_file(paths.filename, test::python_json_dump(kThreePurchases));
        collection.load();
        collection.save();
    }
    std::vector<Lot> lots()
    {
        // The product is taken from the first holding, a Maple, so the first holding must still be
        // one when this is called. The lots are worked out afresh on each call because a recorded
        // sale changes the holdings and their positions.
        return lots_of(collection.lists.bullion_items, *product_of(collection.lists.bullion_items[0]),
                       collection.daily_archive, "NZD", rates);
    }
    // Both files in one string, read from disk: a change that has not been saved does not show
    // here, so the tests call save() before they compare.
    std::string files() { return read_file(paths.filename) + read_file(paths.sales_file); }
    // Records the plan as the Sell by Product dialog does: 7 pieces at 4,000 NZD, a fee of 70.
    bool record(const DisposalPlan& plan)
    {
        Collection::Disposal disposal;
        disposal.method = cost_method_key(plan.method);
        // A take names its holding by position in bullion_items, so the plan must be recorded
        // before anything else changes that list.
        for (const Take& take : plan.takes)
            disposal.takes.push_back({take.index, take.pieces});
        disposal.sale = test::nzd_sale(7, 4000);
        disposal.sale.sale_fee = Number::of_real(70);
        // Only the average method needs a cost stored with the disposal: its pooled cost per piece
        // comes from several purchases and cannot be read from the one holding a sale was taken
        // from.
        if (plan.method == CostMethod::AverageCost) {
            disposal.average_cost = plan.average_cost;
            disposal.average_cost_currency = "NZD";
        }
        return collection.record_disposal(disposal, 1766000000);
    }

    // Members are built in this order and destroyed in reverse, so the fresh folder is the working
    // directory before the collection exists and until after it is gone. Moving dir below
    // collection would break that.
    test::TempWorkDir dir;
    DataPaths paths;
    Collection collection{paths};
    const ExchangeRates rates = default_exchange_rates();
};

// Hand-computed: cost per piece A 3010 (fee 30 over 3), B 3500, C 2810 (20 over 2);
// pooled (9030 + 14000 + 5620) / 9 = 3183.33…; proceeds 28,000, fee 70.
TEST_F(TaxLots, SevenPiecesUnderEachMethodTakeTheHandComputedPiecesCostsAndGains)
{
    const std::vector<Lot> found = lots();
    ASSERT_EQ(found.size(), 3u);  // the Kiwi is another product
    // by_hand follows the order of the lots (A, B, C), while takes name positions among all
    // holdings. C is therefore the third lot but holding 3, because the Kiwi sits at position 2.
    // For example {1, 4, 2} by hand becomes the takes {0, 1}, {1, 4} and {3, 2}.
    const struct {
        CostMethod method;
        std::vector<std::int64_t> by_hand;
        std::vector<std::pair<size_t, std::int64_t>> takes;  // holding, pieces
        // First in, first out comes to 5620 + 9030 + 7000 = 21,650, highest cost first to 14,000 +
        // 9030 = 23,030, the average to 22,283.33 and the choice by hand to 22,630. The average
        // method takes the same pieces as first in, first out and differs only in what they cost.
        double cost;
    } cases[] = {
        {CostMethod::FirstInFirstOut, {}, {{3, 2}, {0, 3}, {1, 2}}, 2 * 2810.0 + 3 * 3010.0 + 2 * 3500.0},
        {CostMethod::HighestCostFirst, {}, {{1, 4}, {0, 3}}, 4 * 3500.0 + 3 * 3010.0},
        {CostMethod::AverageCost, {}, {{3, 2}, {0, 3}, {1, 2}}, 7 * 28650.0 / 9},
        {CostMethod::ChosenByHand, {1, 4, 2}, {{0, 1}, {1, 4}, {3, 2}}, 3010.0 + 4 * 3500.0 + 2 * 2810.0},
    };
    for (const auto& c : cases) {
        const DisposalPlan plan = plan_disposal(found, 7, 4000, 70, c.method, c.by_hand);
        // The plan's other figures are read only once it is known to have no error. The message
        // after the macro is evaluated on failure alone, so dereferencing error there does not
        // touch an empty optional.
        ASSERT_FALSE(plan.error) << cost_method_label(c.method) << ": " << *plan.error;
        std::vector<std::pair<size_t, std::int64_t>> takes;
        double fees = 0;
        for (const Take& take : plan.takes) {
            takes.emplace_back(take.index, take.pieces);
            fees += take.fee;
        }
        EXPECT_EQ(takes, c.takes) << cost_method_label(c.method);
        EXPECT_NEAR(plan.cost, c.cost, 1e-9) << cost_method_label(c.method);
        EXPECT_EQ(plan.proceeds, 28000.0);
        EXPECT_EQ(fees, 70.0) << "the shares add up to the fee exactly";
        // With first in, first out: 28,000 - 70 - 21,650 = 6280.
        EXPECT_NEAR(plan.gain(), 28000 - 70 - c.cost, 1e-9);
    }
    // The pooled cost covers the nine Maples held, not just the seven sold, and includes the
    // purchase fees of 30 and 20.
    EXPECT_NEAR(plan_disposal(found, 7, 4000, 70, CostMethod::AverageCost).average_cost, 3183.3333333, 1e-6);

    // What cannot be sold is refused with the reason.
    EXPECT_EQ(*plan_disposal(found, 10, 4000, 0, CostMethod::FirstInFirstOut).error, "Pieces to sell: from 1 to the 9 held");
    EXPECT_EQ(*plan_disposal(found, 7, 4000, 0, CostMethod::ChosenByHand, {1, 4, 1}).error,
              "Pieces by hand: 6 chosen of the 7 to sell");
    // These add up to the 7 wanted, so the total alone would pass; the refusal comes from asking 4
    // pieces of a holding that has 3.
    EXPECT_EQ(*plan_disposal(found, 7, 4000, 0, CostMethod::ChosenByHand, {4, 1, 2}).error,
              "Pieces by hand: from 0 to the 3 of holding #1");
}

// The checks lean on two sums that no sale, deletion, edit or undo may change: pieces held plus
// pieces sold, here 10, and the purchase fees split between holdings and sales, here 30 + 20 = 50.
TEST_F(TaxLots, ADisposalIsOneChangeUndoneWholeAndItsSalesCountWhatThePlanSaid)
{
    const std::string before = files();
    const std::int64_t pieces = test::pieces_accounted(collection.lists);
    const double fee = test::fee_accounted(collection.lists);
    // The second method starts from the collection that the first round's undo restored, so the
    // rounds depend on that undo being complete.
    for (CostMethod method : {CostMethod::FirstInFirstOut, CostMethod::AverageCost}) {
        const DisposalPlan plan = plan_disposal(lots(), 7, 4000, 70, method);
        ASSERT_TRUE(record(plan));
        collection.save();
        const RecordList& sales = collection.lists.sales;
        ASSERT_EQ(sales.size(), 3u);
        // The sales are valued again from their stored records, so the comparison with plan.cost
        // below shows that what was saved is enough to reach the plan's cost. For the average
        // method that holds only if the pooled cost was recorded with the sales.
        const std::vector<SaleFigures> figures = sale_figures(sales, collection.daily_archive, "NZD", rates);
        double cost = 0, sale_fees = 0;
        const char* bought[] = {"2022-06-01", "2023-01-10", "2024-02-15"};  // first in, first out
        for (size_t k = 0; k < sales.size(); ++k) {
            EXPECT_EQ(sales[k].find("item")->find("purchase_date")->as_text(), bought[k]);
            // The number is 1 in both rounds, because the first disposal's sales are gone again
            // when the second is recorded.
            EXPECT_EQ(disposal_id_of(sales[k]), 1);
            EXPECT_EQ(sales[k].find("cost_method")->as_text(), cost_method_key(method));
            EXPECT_EQ(sales[k].find("quantity")->as_integer(), plan.takes[k].pieces) << "in the order taken";
            sale_fees += sales[k].find("sale_fee")->as_double();
            cost += figures[k].cost.amount;
        }
        EXPECT_EQ(sale_fees, 70.0);
        EXPECT_NEAR(cost, plan.cost, 1e-6);
        EXPECT_EQ(test::pieces_accounted(collection.lists), pieces);
        EXPECT_NEAR(test::fee_accounted(collection.lists), fee, 1e-9);
        // The oldest two purchases went whole; 2 of the newest are left.
        ASSERT_EQ(collection.lists.bullion_items.size(), 2u);
        // The newest Maple had position 1 and moves to 0 once the holding before it is sold out.
        // It keeps 4 - 2 = 2 pieces, and the Kiwi is the other holding left.
        EXPECT_EQ(pieces_held(collection.lists.bullion_items[0]), 2);
        // One undo step names the disposal's 7 pieces, not the three sales it was stored as.
        EXPECT_EQ(collection.undo_name(), "Sale of 7 × 'Maple'");
        ASSERT_TRUE(collection.undo());
        collection.save();
        // Equal bytes show more than equal counts: the sold-out holdings are back in their old
        // places with their old fields, and no trace of the sales remains.
        EXPECT_EQ(files(), before);
    }

    // Deleting any of its sales deletes them all, and is undone whole too.
    ASSERT_TRUE(record(plan_disposal(lots(), 7, 4000, 70, CostMethod::FirstInFirstOut)));
    collection.save();
    const std::string sold = files();
    // Only one of the three sales is named, yet the list must end up empty, since a disposal
    // cannot be left half recorded.
    ASSERT_TRUE(collection.delete_sale(1));
    collection.save();
    EXPECT_TRUE(collection.lists.sales.empty());
    EXPECT_EQ(test::pieces_accounted(collection.lists), pieces);
    EXPECT_NEAR(test::fee_accounted(collection.lists), fee, 1e-9);
    int held = 0;
    for (const JsonValue& item : collection.lists.bullion_items)
        held += static_cast<int>(pieces_held(item));
    // With no sales left, the ten pieces must all be back among the holdings.
    EXPECT_EQ(held, 10);
    ASSERT_TRUE(collection.undo());
    collection.save();
    // Undoing the deletion has to bring back the three sales and take the pieces out of the
    // holdings again, byte for byte as they were saved.
    EXPECT_EQ(files(), sold);

    // An edit keeps each holding's pieces and divides the new fee again.
    SaleInput edited = test::nzd_sale(7, 4100);
    edited.sale_fee = Number::of_real(35);
    // The disposal covers 7 pieces, so an edit that says 6 is refused. Shrinking it would leave
    // open which holding gets the piece back.
    EXPECT_FALSE(collection.edit_sale(0, test::nzd_sale(6, 4100))) << "its pieces are the disposal's";
    // The edit is made through the last sale but must reach its two companions: the loop below
    // expects the new price on each sale and the fee of 35 shared out with nothing lost to
    // rounding.
    ASSERT_TRUE(collection.edit_sale(2, edited));
    double fees = 0;
    for (const JsonValue& sale : collection.lists.sales) {
        EXPECT_EQ(sale.find("sale_price")->as_double(), 4100.0);
        fees += sale.find("sale_fee")->as_double();
    }
    EXPECT_EQ(fees, 35.0);
    EXPECT_EQ(test::pieces_accounted(collection.lists), pieces);
    ASSERT_TRUE(collection.undo());
    collection.save();
    EXPECT_EQ(files(), sold);
}

TEST_F(TaxLots, TheSalesTableNamesTheMethodGroupsTheDisposalAndTotalsItsTaxYear)
{
    // Highest cost first takes 4 pieces of the purchase at 3500 and 3 of the one at 3010, hence
    // two sale rows.
    ASSERT_TRUE(record(plan_disposal(lots(), 7, 4000, 70, CostMethod::HighestCostFirst)));
    const TableContents table =
        sales_table(sale_figures(collection.lists.sales, collection.daily_archive, "NZD", rates), {}, "$", {4, 6});
    ASSERT_EQ(table.rows.size(), 4u);  // two sales, the year's total, the whole total
    EXPECT_EQ(table.rows[0].cells[1], "Maple");
    // The arrow marks a further sale of the same disposal, so the two rows do not read as separate
    // sales.
    EXPECT_EQ(table.rows[1].cells[1], "↳ Maple");
    EXPECT_EQ(table.rows[0].cells[8], "Highest cost first");
    EXPECT_EQ(table.rows[2].cells[1], "2026–27 total");  // sold 2026-12-01, the year from 6 April
    // 4 + 3 pieces, added up over the rows of that tax year.
    EXPECT_EQ(table.rows[2].cells[2], "7");
}

TEST(TaxYear, DaysFallInTheirTaxYearAndTheLongTermStartsAfterTheHoldingPeriod)
{
    const TaxYearStart april6{4, 6};
    // A tax year is numbered by the calendar year in which it begins, so 5 April 2026 still
    // belongs to 2025 when the year starts on 6 April. The default start, written {}, gives the
    // calendar year.
    const struct {
        const char* day;
        TaxYearStart start;
        int year;
    } days[] = {
        {"2026-04-05", april6, 2025}, {"2026-04-06", april6, 2026}, {"2026-01-01", {}, 2026},
        {"2025-12-31", {}, 2025},     {"2026-06-30", {7, 1}, 2025}, {"2026-07-01", {7, 1}, 2026},
    };
    for (const auto& d : days)
        EXPECT_EQ(tax_year_of(d.day, d.start), d.year) << d.day;
    EXPECT_EQ(tax_year_label(2025, april6), "2025–26");
    // The second half of the label is the following year's last two digits, so 2100 has to appear
    // as 00 and not as 100 or 0.
    EXPECT_EQ(tax_year_label(2099, april6), "2099–00");
    EXPECT_EQ(tax_year_label(2025, {}), "2025");
    EXPECT_EQ(tax_year_first_day(2025, april6), "2025-04-06");
    EXPECT_EQ(tax_year_last_day(2025, april6), "2026-04-05");
    // A year from 1 March 2023 ends on the last day of February 2024, which is the 29th because
    // 2024 is a leap year. The last day has to be worked out from the following start, not from a
    // fixed month length.
    EXPECT_EQ(tax_year_last_day(2023, {3, 1}), "2024-02-29");
    // 29 February is refused as a start because most years do not have that day.
    EXPECT_FALSE(tax_year_start_of_key("02-29"));
    EXPECT_FALSE(tax_year_start_of_key("13-01"));
    EXPECT_EQ(tax_year_start_of_key("07-01"), (TaxYearStart{7, 1}));

    const TaxRules rules;
    // The default holding period is exceeded only from day 366; exactly 365 days is still
    // short-term.
    EXPECT_FALSE(long_term(365, rules));
    EXPECT_TRUE(long_term(366, rules));
    Settings settings;
    settings.set_tax_year_start("04-06");
    settings.set_long_term_days(730);
    settings.set_cost_method("average");
    const TaxRules kept = tax_rules_of(settings);
    EXPECT_EQ(kept.start, april6);
    EXPECT_EQ(kept.long_term_days, 730);
    EXPECT_EQ(kept.default_method, CostMethod::AverageCost);
    // Settings that cannot be read fall back to the defaults, the calendar year and first in,
    // first out, so a damaged settings file still yields usable rules.
    settings.set_tax_year_start("not a day");
    settings.set_cost_method("lifo");
    EXPECT_EQ(tax_rules_of(settings).start, TaxYearStart{});
    EXPECT_EQ(tax_rules_of(settings).default_method, CostMethod::FirstInFirstOut);
}

// Three sales of one holding each, bought 2024-04-05 at 100 NZD a piece:
// sold 2025-04-05 (365 days: short-term, in 2024–25), 2025-04-06 (366 days:
// long-term, in 2025–26), and an exempt holding's sale in 2025–26.
TEST(TaxYearReport, DaysHeldTermTaxYearAndExemptTotalsByHandAndTheCsvReadBack)
{
    // Builds the JSON of one sale of two pieces from a holding of two, so the whole purchase cost
    // of 200 goes with it. The tax_exempt key is written only for an exempt holding, which also
    // covers records that lack it.
    const auto sale = [](int id, const char* sold, double price, bool exempt, const char* name) {
        return std::string(R"({"sale_id": )") + std::to_string(id) + R"(, "sale_date": ")" + sold +
               R"(", "quantity": 2, "sale_price": )" + std::to_string(price) +
               R"(, "sale_currency": "NZD", "sale_fee": 10.0, "notes": "", "date_recorded": "2025-04-06 10:00:00",
               "item": {"id": 1, "name": ")" + name + R"(", "metal_type": "Silver", "quantity": 2, "weight": 31.1,
               "purity": 0.999, "purchase_price": 100.0, "purchase_currency": "NZD", "purchase_date": "2024-04-05",
               "date_added": "2024-04-05 10:00:00")" + (exempt ? R"(, "tax_exempt": true)" : "") + "}}";
    };
    // The second name starts with an equals sign and contains quotes, for the CSV check at the
    // end. The escaping here passes through C++ and then JSON, and the parsed name is
    // =HYPERLINK("x").
    const RecordList sales = test::parse_list("[" + sale(1, "2025-04-05", 150, false, "Roo") + "," +
                                              sale(2, "2025-04-06", 160, false, "=HYPERLINK(\\\"x\\\")") + "," +
                                              sale(3, "2025-05-01", 90, true, "Sovereign") + "]");
    TaxRules rules;
    rules.start = {4, 6};
    DailyArchive archive;
    // Newest year first, and 2025 appears once although two sales fall in it.
    EXPECT_EQ(tax_years_with_sales(sales, rules), (std::vector<int>{2025, 2024}));

    const TaxYearReport earlier = tax_year_report(sales, archive, "NZD", default_exchange_rates(), rules, 2024, "x");
    ASSERT_EQ(earlier.disposals.size(), 1u);
    EXPECT_EQ(earlier.label, "2024–25");
    EXPECT_EQ(earlier.disposals[0].purchases[0].days_held, 365);
    EXPECT_FALSE(earlier.disposals[0].purchases[0].long_term);
    // 300 - 10 - 200 = 90, where 200 is two pieces bought at 100.
    EXPECT_EQ(earlier.totals.short_gains, 2 * 150.0 - 10 - 200);

    const TaxYearReport later = tax_year_report(sales, archive, "NZD", default_exchange_rates(), rules, 2025, "x");
    ASSERT_EQ(later.disposals.size(), 2u);
    EXPECT_EQ(later.period, "2025-04-06 to 2026-04-05");
    EXPECT_EQ(later.disposals[0].purchases[0].days_held, 366);
    EXPECT_TRUE(later.disposals[0].purchases[0].long_term);
    // 320 - 10 - 200 = 110. One day's later sale moves the gain both into the next tax year and
    // into the long-term total.
    EXPECT_EQ(later.totals.long_gains, 2 * 160.0 - 10 - 200);
    EXPECT_EQ(later.totals.short_gains, 0.0);
    // 180 - 10 - 200 = -30: losses are kept as negative amounts. The next check makes sure this
    // loss is not also counted among the short-term or long-term ones.
    EXPECT_EQ(later.totals.exempt_losses, 2 * 90.0 - 10 - 200) << "an exempt loss counts only there";
    EXPECT_EQ(later.totals.short_losses + later.totals.long_losses, 0.0);
    // These sales carry no cost_method, so the report uses the rules' default and says so.
    EXPECT_EQ(later.disposals[0].method, "First in, first out (by default)");

    const std::string csv = tax_year_csv(later);
    // Only the text before the first CRLF is compared, which pins down the heading row and its
    // column order.
    EXPECT_EQ(csv.substr(0, csv.find("\r\n")),
              R"x("Tax Year","Sale Date","Product","Method","Bought","Pieces","Cost as Paid (NZD)","Proceeds (NZD)",)x"
              R"x("Sale Fee (NZD)","Gain (NZD)","Days Held","Term","Exempt","Estimated Rate")x");
    // The name gains a leading apostrophe, so that a spreadsheet shows it as text instead of
    // running it as a formula, and its inner quotes are doubled as CSV requires. The two empty
    // cells at the end are Exempt and Estimated Rate.
    EXPECT_NE(csv.find(R"x("2025–26","2025-04-06","'=HYPERLINK(""x"")","First in, first out (by default)",)x"
                       R"x("2024-04-05","2","200.00","320.00","10.00","110.00","366","Long","","")x"),
              std::string::npos)
        << csv;
    // From 2024-04-05 to 2025-05-01 is 365 + 26 = 391 days.
    EXPECT_NE(csv.find(R"x("200.00","180.00","10.00","-30.00","391","Long","Exempt","")x"), std::string::npos) << csv;
}

}  // namespace
}  // namespace velmora
