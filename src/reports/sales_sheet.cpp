// SPDX-License-Identifier: GPL-3.0-or-later
#include "reports/sales_sheet.h"

#include <cmath>

#include "present/sales_table.h"

namespace velmora {
namespace {

// Builds the Sales sheet by giving walk_sales two callbacks, one for a sale and one for a total,
// which append to the same rows in the order they are called. Amounts pass through money, which
// rounds to two decimals and keeps them numeric: 1234.567 becomes 1234.57.
SheetCell money(double amount) { return SheetCell::of_number(Number::of_real(std::round(amount * 100.0) / 100.0)); }

}  // namespace

Sheet sales_sheet(const std::vector<SaleFigures>& sales)
{
    Sheet sheet;
    sheet.name = "Sales";
    sheet.headings = {"Date", "Item", "Pieces", "Proceeds", "Cost", "Realised Gain", "Days Held", "Over a Year"};
    // Only room set aside; further total rows make the vector grow.
    sheet.rows.reserve(sales.size() + 2);
    walk_sales(
        sales,
        [&sheet](const SaleFigures& sale) {
            // The cells follow the order of headings. An unknown holding time is left blank, as a
            // 0 would read as sold on the day of purchase.
            sheet.rows.push_back({SheetCell::of_text(sale.sale_date), SheetCell::of_text(sale.item),
                                  SheetCell::of_number(Number::of_integer(sale.pieces)), money(sale.proceeds.amount),
                                  money(sale.cost.amount), money(sale.gain()),
                                  sale.days_held ? SheetCell::of_number(Number::of_integer(*sale.days_held))
                                                 : SheetCell::of_text(""),
                                  SheetCell::of_text(sale.over_a_year ? "Yes" : "No")});
        },
        // The year totals and the overall total, as the History tab's Sales table has them.
        [&sheet](const SalesTotal& total) {
            // The total's name goes under "Item"; the blank cells keep the other figures under
            // their headings.
            sheet.rows.push_back({SheetCell::of_text(""), SheetCell::of_text(total.name),
                                  SheetCell::of_number(Number::of_integer(total.pieces)), money(total.proceeds),
                                  money(total.cost), money(total.gain()), SheetCell::of_text(""),
                                  SheetCell::of_text("")});
        });
    return sheet;
}

}  // namespace velmora
