// SPDX-License-Identifier: GPL-3.0-or-later
// Sales from a hand-edited or foreign file: each one that cannot be counted
// is listed with its reason and counted in no figure.
#include <gtest/gtest.h>

#include "ledger/realised_gains.h"
#include "ledger/sale_checks.h"
#include "ledger/worth_by_day.h"
#include "present/sales_table.h"
#include "support/daily_closes.h"
#include "support/temp_work_dir.h"

namespace velmora {
namespace {

// One good sale of 2 of 5 Roos, with the field under test replaced.
std::string sale_with(const std::string& replaced, const std::string& by)
{
    std::string sale = R"({"sale_id": 1, "sale_date": "2026-03-02", "quantity": 2, "sale_price": 40.0,
      "sale_currency": "USD", "sale_fee": 1.0, "notes": "", "date_recorded": "2026-03-02 10:00:00",
      "item": {"id": 1, "name": "Roo", "metal_type": "Silver", "quantity": 5, "weight": 31.1035, "purity": 1,
               "purchase_price": 30, "purchase_currency": "USD", "purchase_date": "2026-03-01"}})";
    if (!replaced.empty()) {
        const size_t at = sale.find(replaced);
        EXPECT_NE(at, std::string::npos) << replaced;
        sale.replace(at, replaced.size(), by);
    }
    return sale;
}

TEST(SaleChecks, EachSaleThatCannotBeCountedIsListedWithItsReasonAndCountedNowhere)
{
    const struct {
        std::string sale;
        const char* reason;
        bool correctable;  // its pieces and holding are whole: Edit Sale can put it right
    } cases[] = {
        {sale_with(R"("quantity": 2,)", R"("quantity": -2,)"), "the pieces sold (-2) are not a whole number from 1 up", false},
        {sale_with(R"("quantity": 2,)", R"("quantity": 7,)"), "7 pieces sold of a holding of 5", false},
        {sale_with(R"("quantity": 2,)", R"("quantity": 2.5,)"), "the pieces sold (2.5) are not a whole number from 1 up", false},
        {sale_with(R"("quantity": 2,)", ""), "the pieces sold are missing", false},
        {sale_with(R"("sale_price": 40.0,)", R"("sale_price": NaN,)"),
         "the sale price (NaN) is not an amount from 0 to 1000000000000", true},
        {sale_with(R"("sale_price": 40.0,)", ""), "the sale price is missing", true},
        {sale_with(R"("sale_price": 40.0,)", R"("sale_price": "40",)"),
         "the sale price (\"40\") is not an amount from 0 to 1000000000000", true},
        {sale_with(R"("sale_fee": 1.0,)", R"("sale_fee": -1e6,)"),
         "the sale fee (-1000000.0) is not an amount from 0 to 1000000000000", true},
        {sale_with(R"("sale_date": "2026-03-02")", R"("sale_date": "2026-02-30")"),
         "the sale date (\"2026-02-30\") is not a day on the calendar", true},
        {sale_with(R"("sale_currency": "USD")", R"("sale_currency": "XXX")"),
         "the sale currency (\"XXX\") is not one Velmora knows", true},
        {sale_with(R"("sale_currency": "USD",)", ""), "the sale currency is missing", true},
        {sale_with(R"("item": {)", R"("item": 5, "was": {)"), "the holding the pieces came from is missing", false},
        {"[1, 2]", "the record is a list, not a sale", false},
    };
    const DailyArchive archive = test::archive_of({{"SI=F", {{"2026-03-01", 20.0}, {"2026-03-03", 22.0}}}});
    const ExchangeRates usd_only{{"USD", 1.0}};
    const RecordList good = test::parse_list("[" + sale_with("", "") + "]");
    ASSERT_FALSE(sale_problem(good[0]));
    const std::vector<DayWorth> good_worth = worth_by_day({{}, good, archive, "USD", usd_only});
    ASSERT_EQ(good_worth.size(), 1u);  // 2 Roos held on 2026-03-01, sold by the 3rd

    for (const auto& c : cases) {
        SCOPED_TRACE(c.reason);
        // The bad sale between two good ones: only the good two are counted.
        const RecordList sales = test::parse_list("[" + sale_with("", "") + ", " + c.sale + ", " + sale_with("", "") + "]");
        EXPECT_EQ(sale_problem(sales[1]), c.reason);
        const std::vector<SaleFigures> counted = sale_figures(sales, archive, "USD", usd_only);
        ASSERT_EQ(counted.size(), 2u);
        EXPECT_EQ(counted[0].record, 0u);
        EXPECT_EQ(counted[1].record, 2u);
        const std::vector<UncountedSale> uncounted = uncounted_sales(sales);
        ASSERT_EQ(uncounted.size(), 1u);
        EXPECT_EQ(uncounted[0].record, 1u);
        EXPECT_EQ(uncounted[0].reason, c.reason);

        const TableContents table = sales_table(counted, uncounted, "$");
        ASSERT_EQ(table.rows.size(), 5u);  // two sales, the year's total, all sales' total, the bad one
        EXPECT_EQ(table.rows[3].cells[1], "All sales total");
        EXPECT_EQ(table.rows[3].cells[3], "$158.00");  // 2 x (2 x 40 - 1)
        EXPECT_EQ(table.rows[0].record, 0u);
        EXPECT_EQ(table.rows[1].record, 2u);
        EXPECT_FALSE(table.rows[3].muted);
        const TableRow& listed = table.rows.back();
        EXPECT_TRUE(listed.muted);
        EXPECT_EQ(sale_correctable(sales[1]), c.correctable);
        if (c.correctable) {
            EXPECT_EQ(listed.record, 1u);  // its menu offers Edit Sale and Delete Sale
            EXPECT_EQ(listed.notes[1],
                      std::string("Not counted: ") + c.reason + ". Correct it with ✏️ Edit Sale, or delete it.");
        } else {
            EXPECT_FALSE(listed.record);
            EXPECT_EQ(listed.notes[1], std::string("Not counted: ") + c.reason + ". Correct it in sales.json.");
        }

        // The chart counts the two good sales' pieces and none of the bad one's.
        const std::vector<DayWorth> worth = worth_by_day({{}, sales, archive, "USD", usd_only});
        ASSERT_EQ(worth.size(), 1u);
        EXPECT_DOUBLE_EQ(worth[0].value, 2 * good_worth[0].value);
    }
    EXPECT_EQ(uncounted_sales_note(2), "2 sales could not be counted — see the History tab");
    EXPECT_EQ(uncounted_sales_note(1), "1 sale could not be counted — see the History tab");
    EXPECT_EQ(uncounted_sales_note(0), "");
}

}  // namespace
}  // namespace velmora
