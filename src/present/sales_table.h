// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "ledger/realised_gains.h"
#include "ledger/sale_checks.h"
#include "ledger/tax_year.h"
#include "present/history_inputs.h"
#include "present/table_contents.h"

namespace velmora {

// The recorded sales, oldest first, in the display currency: proceeds after
// the fee at the sale day's rate, the cost of the pieces sold at the
// purchase day's rate ("≈" where today's rate stands in), the realised gain,
// the days held and whether that was over a year; a total row after each
// calendar year's sales and one for all of them. After them, greyed, each
// sale that cannot be counted, with the reason in every cell's tooltip.
// Each sale names its method; the sales of one sale by product follow one
// another, those after the first marked "↳". The totals are per tax year
// ("2025–26 total") when it does not start on 1 January.
TableContents sales_table(const std::vector<SaleFigures>& sales, const std::vector<UncountedSale>& uncounted,
                          const MoneyFormat& money, TaxYearStart tax_year_start = {});

// What the Sales table and the workbook's Sales sheet add up after each
// year's sales ("2025 total") and after all of them ("All sales total").
struct SalesTotal {
    std::string name;
    std::int64_t pieces = 0;
    double proceeds = 0.0;
    double cost = 0.0;
    size_t sales = 0;
    // A sale counted at an estimated rate makes the total an estimate too.
    bool proceeds_estimated = false;
    bool cost_estimated = false;
    double gain() const { return proceeds - cost; }
};
// Calls on_sale for each sale in date order and on_total after each year's
// last sale and after the last one.
void walk_sales(const std::vector<SaleFigures>& sales, const std::function<void(const SaleFigures&)>& on_sale,
                const std::function<void(const SalesTotal&)>& on_total, TaxYearStart tax_year_start = {});

}  // namespace velmora
