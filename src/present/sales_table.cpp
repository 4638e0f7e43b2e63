// SPDX-License-Identifier: GPL-3.0-or-later
#include "present/sales_table.h"

#include <cmath>

#include "json/number_text.h"

namespace velmora {
namespace {

// Turns sales into table rows in one pass: walk_sales calls back for each sale and after each run
// of sales in the same tax year, and sales_table appends a row per call, so a total lands right
// below what it adds up. Sales that cannot be counted are appended afterwards and reach no sum.
// Headings, tips, cells and notes are matched by position alone, and this index says which cell
// gets the gain's tone, so moving a column means changing them together.
constexpr size_t kGainColumn = 5;

std::string estimated_note(const DatedAmount& amount, const char* what)
{
    if (!amount.estimated)
        return {};
    // A filled rate_from means another day's rate stood in; an empty one means today's did.
    if (!amount.rate_from.empty())
        return std::string(what) + " at the exchange rate of " + amount.rate_from +
               ": the daily archive has no rate in the week before " + amount.day;
    return std::string(what) + " at today's exchange rate: the daily archive has no rate for " +
           (amount.day.empty() ? std::string("the day") : amount.day);
}

std::string approx(bool estimated) { return estimated ? "≈" : ""; }

TableRow total_row(const SalesTotal& sum, const MoneyFormat& money)
{
    TableRow row;
    row.total = true;
    // The gain depends on both amounts, so one estimate is enough to mark it: with only the cost
    // estimated, "≈" stands before cost and gain but not before proceeds.
    const bool estimated = sum.proceeds_estimated || sum.cost_estimated;
    row.cells = {"", sum.name, std::to_string(sum.pieces), approx(sum.proceeds_estimated) + money.amount(sum.proceeds),
                 approx(sum.cost_estimated) + money.amount(sum.cost), approx(estimated) + money.signed_amount(sum.gain()),
                 "", "", ""};
    if (estimated)
        row.notes = {"", "", "", "", "",
                     "≈: some of these sales are counted at an estimated exchange rate; their rows say which day's"};
    row.set_tone(kGainColumn, sum.gain());
    return row;
}

}  // namespace

// The sales must come sorted by date. A year is closed as soon as a different one appears, so
// years in the order 2024, 2025, 2024 would give two separate totals for 2024.
void walk_sales(const std::vector<SaleFigures>& sales, const std::function<void(const SaleFigures&)>& on_sale,
                const std::function<void(const SalesTotal&)>& on_total, TaxYearStart tax_year_start)
{
    SalesTotal year, all{"All sales total"};
    int year_of_total = 0;
    auto close_year = [&] {
        if (year.sales > 0)
            on_total(year);
    };
    for (const SaleFigures& sale : sales) {
        const int year_of = tax_year_of(sale.sale_date, tax_year_start);
        // The count is tested too, so that the first sale opens a year whatever number its year
        // has; close_year then finds nothing to report.
        if (year.sales == 0 || year_of != year_of_total) {
            close_year();
            year = SalesTotal{tax_year_label(year_of, tax_year_start) + " total"};
            year_of_total = year_of;
        }
        on_sale(sale);
        // Both sums grow together, and an estimate flag once set stays set for the rest of that
        // sum.
        for (SalesTotal* sum : {&year, &all}) {
            sum->pieces += sale.pieces;
            sum->proceeds += sale.proceeds.amount;
            sum->cost += sale.cost.amount;
            sum->proceeds_estimated = sum->proceeds_estimated || sale.proceeds.estimated;
            sum->cost_estimated = sum->cost_estimated || sale.cost.estimated;
            ++sum->sales;
        }
    }
    // No later sale arrives to close the last year, so it is closed here, before the overall
    // total.
    close_year();
    if (all.sales > 0)
        on_total(all);
}

TableContents sales_table(const std::vector<SaleFigures>& sales, const std::vector<UncountedSale>& uncounted,
                          const MoneyFormat& money, TaxYearStart tax_year_start)
{
    TableContents table;
    table.columns = {"Date", "Item", "Pieces", "Proceeds", "Cost", "Realised Gain", "Days Held", "Over a Year",
                     "Method"};
    table.tips = {
        "The day of the sale.",
        "The holding the pieces were sold from.",
        "How many pieces were sold.",
        "Price per piece times pieces, less the sale fee, at the exchange rate of the sale day.",
        "The pieces' share of the purchase price and dealer fee, at the exchange rate of the purchase day.",
        "Proceeds less Cost.",
        "Days from the purchase date to the sale date.",
        "Whether the pieces were held more than twelve months, as several tax rules ask.",
        "How a sale by product chose its pieces; its sales after the first are marked ↳.",
    };
    table.name_columns = 2;
    table.wide_column = 1;
    std::optional<std::int64_t> last_disposal;
    walk_sales(sales, [&](const SaleFigures& sale) {
        TableRow row;
        const double gain = sale.gain();
        // The first test keeps two neighbouring sales without a disposal from matching each other.
        // Disposals 7, 7, none, none mark only the second sale.
        const bool follows = sale.disposal && sale.disposal == last_disposal;
        last_disposal = sale.disposal;
        const auto method = cost_method_of_key(sale.method);
        row.cells = {sale.sale_date,
                     (follows ? "↳ " : "") + sale.item,
                     std::to_string(sale.pieces),
                     (sale.proceeds.estimated ? "≈" : "") + money.amount(sale.proceeds.amount),
                     (sale.cost.estimated ? "≈" : "") + money.amount(sale.cost.amount),
                     approx(sale.proceeds.estimated || sale.cost.estimated) + money.signed_amount(gain),
                     sale.days_held ? std::to_string(*sale.days_held) : "—",
                     sale.over_a_year ? "✓ over a year" : "",
                     method ? cost_method_label(*method) : ""};
        // Stops after the cost: the remaining cells have no tooltip, and notes may be shorter than
        // cells.
        row.notes = {"", "", "", estimated_note(sale.proceeds, "Proceeds"), estimated_note(sale.cost, "Cost")};
        row.set_tone(kGainColumn, gain);
        row.record = sale.record;
        table.rows.push_back(std::move(row));
    }, [&](const SalesTotal& total) { table.rows.push_back(total_row(total, money)); }, tax_year_start);
    for (const UncountedSale& sale : uncounted) {
        TableRow row;
        row.muted = true;
        row.cells = {sale.sale_date, sale.item, sale.pieces, "—", "—", "—", "—", "not counted", ""};
        // Sized from the cells, so they must be filled first; every cell then carries the reason.
        row.notes.assign(row.cells.size(), "Not counted: " + sale.reason +
                                               (sale.correctable ? ". Correct it with ✏️ Edit Sale, or delete it."
                                                                 : ". Correct it in sales.json."));
        if (sale.correctable)
            row.record = sale.record;
        table.rows.push_back(std::move(row));
    }
    return table;
}

}  // namespace velmora
