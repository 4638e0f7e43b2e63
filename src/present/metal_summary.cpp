// SPDX-License-Identifier: GPL-3.0-or-later
#include "present/metal_summary.h"

#include <cmath>
#include <cstdio>

#include "json/number_text.h"
#include "prices/valuation.h"

namespace velmora {
namespace {

// Turns the figures of holdings and sales into a table with one row per metal, a row for
// collectibles and a total row. Holdings and sales are first gathered into one running sum per
// metal, with a further slot for those without a metal. The rows are then written from these sums,
// and each written row is added to the grand total that fills the last row. Cells are addressed
// through this enum, so its order must stay the same as that of the headings and tips. A sum that
// includes an estimated amount is marked with ≈.
enum Column : size_t {
    MetalName, FineWeight, Cost, AverageCost, BreakEven, Premium, Value, Liquidation, Unrealised, RealisedThisYear,
    RealisedAll, Market
};

// The running sums of one metal, of the collectibles or of the total row. Fine weight stays in
// grams here and becomes ounces or pounds only when a row is written.
struct MetalSum {
    bool shown = false;
    double grams = 0.0;
    double cost = 0.0;
    double value = 0.0;
    bool estimated = false;  // a cost at today's rate stands in for a purchase day's
    double premium = 0.0;  // in the display currency
    PaidAndMelt bought;    // in the display currency: cost and the melt value it bought, for the percentage
    double realised_this_year = 0.0;
    double realised = 0.0;
    bool realised_estimated = false;  // a sale counted at an estimated rate
    bool realised_this_year_estimated = false;
    double market = 0.0;  // the market values given to its holdings
    // Tells a market total of zero from no market value at all: the cell shows a dash only when
    // this count is 0.
    size_t with_market = 0;
};

std::string market_cell(const MetalSum& sum, const MoneyFormat& money)
{
    return sum.with_market > 0 ? money.amount(sum.market) : "—";
}


// Adds a written row to the grand total. Grams and the bought pair are left out, since weights of
// different metals have no meaningful sum and the total row shows no percentage. An estimate in
// one row marks the total as estimated too.
void add_to(MetalSum& all, const MetalSum& sum)
{
    all.market += sum.market;
    all.with_market += sum.with_market;
    all.cost += sum.cost;
    all.estimated = all.estimated || sum.estimated;
    all.value += sum.value;
    all.premium += sum.premium;
    all.realised += sum.realised;
    all.realised_estimated = all.realised_estimated || sum.realised_estimated;
    all.realised_this_year += sum.realised_this_year;
    all.realised_this_year_estimated = all.realised_this_year_estimated || sum.realised_this_year_estimated;
}

// The format must hold exactly one conversion that takes a double. Text beyond 63 characters is
// cut off by snprintf.
std::string fixed(const char* format, double value)
{
    char text[64];
    std::snprintf(text, sizeof text, format, value);
    return text;
}

// The test for units above 0 comes first, so nothing is divided by zero, and it also turns away
// NaN. A quotient that overflows gives the dash as well. A metal that was sold out has 0 units and
// gets the dash.
std::string per_unit(double amount, double units, const MoneyFormat& money, const char* unit)
{
    return units > 0 && std::isfinite(amount / units) ? money.amount(amount / units) + unit : "—";
}

// The three gains of a row, green or red.
void set_gains(TableRow& row, const MetalSum& sum, const MoneyFormat& money)
{
    // The estimate mark of the unrealised gain follows the cost, while the realised gains carry
    // marks of their own from the sales.
    const struct {
        Column column;
        double gain;
        bool estimated;
    } gains[] = {{Unrealised, sum.value - sum.cost, sum.estimated},
                 {RealisedThisYear, sum.realised_this_year, sum.realised_this_year_estimated},
                 {RealisedAll, sum.realised, sum.realised_estimated}};
    for (const auto& g : gains) {
        row.cells[g.column] = (g.estimated ? "≈" : "") + money.signed_amount(g.gain);
        // The tone is set from the number itself, not from the text, so the ≈ mark has no
        // influence on it.
        row.set_tone(g.column, g.gain);
    }
}

}  // namespace

TableContents metal_summary(const HistoryInputs& in, const HistoryFigures& figures,
                            const std::array<double, 5>& buy_back_percent)
{
    TableContents table;
    // Short names: every column fits its cells and the table scrolls sideways
    // only when they cannot all be seen.
    table.wide_column = TableContents::kNoWideColumn;
    // Cells are written by Column index and rows are sized from this list, so a new column needs
    // an entry here, in the tips and in the enum, at the same place.
    table.columns = {"Metal",       "Fine Weight", "Cost",        "Avg Cost",        "Break-even Spot",   "Premium Paid",
                     "Value Now",   "Liquidation", "Unrealised Gain", "Realised This Year", "Realised in All",
                     "Market value"};
    table.tips = {
        "The metal.",
        "Fine metal held: weight times purity times quantity, in troy ounces (pounds for copper).",
        "What the holdings of this metal cost, dealer fees included, at the exchange rates of their purchase days.",
        "Cost over fine weight: what one fine ounce (pound for copper) cost on average.",
        "The spot price at which selling at the dealer's buy-back percentage gets the cost back.",
        "What was paid over the melt value on the purchase days, as money and as a percentage of the melt value.",
        "The fine metal at the newest daily close, at the newest exchange rates.",
        "Value Now at the dealer's buy-back percentage set on the Settings tab.",
        "Value Now less Cost of what is still held.",
        "Gains and losses of this calendar year's sales of this metal.",
        "Gains and losses of every recorded sale of this metal.",
        "The market values given to graded holdings of this metal, at the newest exchange rates; — when none has one.",
    };

    // The five metals, then the collectibles.
    std::array<MetalSum, 6> sums;
    // The slot after the five metals. A metal's enum value serves as its index, so it must match
    // the metal's place in kMetals and kMetalNames, by which the rows are read back below.
    constexpr size_t kCollectible = 5;
    for (const HoldingFigures& f : figures.holdings) {
        // One infinite or NaN figure would spoil the sums of its metal and the grand total, so
        // such a holding is left out entirely.
        if (!f.finite)
            continue;
        MetalSum& sum = sums[f.metal ? static_cast<size_t>(*f.metal) : kCollectible];
        sum.shown = true;
        sum.grams += f.pure_grams;
        sum.cost += f.cost.amount;
        sum.estimated = sum.estimated || f.cost.estimated;
        sum.value += f.value;
        if (const auto market = market_value(*f.item, value_basis(*f.item).quantity, in.currency, in.rates)) {
            sum.market += *market;
            ++sum.with_market;
        }
        // A paid amount of 0 would divide by zero below, so such a holding adds to the cost but
        // not to the premium.
        if (f.bought && f.bought->paid > 0) {
            // Only the ratio of melt to paid is used, applied to the cost in the display currency.
            // With 120 paid for a melt value of 100 and a cost of 90, the premium is 90 * (1 -
            // 100/120) = 15 and the melt share is 75, so 15 over 75 is the same 20% as 20 over
            // 100.
            sum.premium += f.cost.amount * (1.0 - f.bought->melt / f.bought->paid);
            sum.bought.paid += f.cost.amount;
            sum.bought.melt += f.cost.amount * (f.bought->melt / f.bought->paid);
        }
    }
    // Years are compared as text, so today and the sale dates must both begin with a four-digit
    // year.
    const std::string this_year = in.today.substr(0, 4);
    for (const SaleFigures& sale : figures.sales) {
        if (!std::isfinite(sale.gain()))
            continue;
        MetalSum& sum = sums[sale.metal ? static_cast<size_t>(*sale.metal) : kCollectible];
        const bool estimated = sale.proceeds.estimated || sale.cost.estimated;
        // A sale alone is enough to give a metal its row, even when nothing of it is held any
        // more.
        sum.shown = true;
        sum.realised += sale.gain();
        sum.realised_estimated = sum.realised_estimated || estimated;
        if (sale.sale_date.substr(0, 4) == this_year) {
            sum.realised_this_year += sale.gain();
            sum.realised_this_year_estimated = sum.realised_this_year_estimated || estimated;
        }
    }

    MetalSum all;
    double all_liquidation = 0.0;
    for (size_t m = 0; m < kMetals.size(); ++m) {
        const MetalSum& sum = sums[m];
        if (!sum.shown)
            continue;
        const bool copper = kMetals[m] == Metal::Copper;
        const double units = sum.grams / (copper ? POUND_GRAMS : TROY_OUNCE_GRAMS);
        const char* unit = copper ? "/lb" : "/oz";
        const double share = buy_back_percent[m] / 100.0;
        const double liquidation = sum.value * share;
        TableRow row;
        row.cells.resize(table.columns.size());
        row.cells[MetalName] = kMetalNames[m];
        row.cells[FineWeight] = fixed("%.3f", units) + (copper ? " lb" : " oz");
        row.cells[Cost] = (sum.estimated ? "≈" : "") + in.money.amount(sum.cost);
        row.cells[AverageCost] = per_unit(sum.cost, units, in.money, unit);
        // Dividing by the share as well gives the spot price that returns the cost. For 2 oz that
        // cost 3800 at 95%, 3800 / (2 * 0.95) = 2000, and 2 oz at 2000 sold at 95% bring 3800. A
        // share of 0 gives the dash.
        row.cells[BreakEven] = per_unit(sum.cost, units * share, in.money, unit);
        // The premium is scaled from the cost, so it takes the cost's estimate mark. Without a
        // melt value there is no percentage to form, and the whole cell is a dash.
        row.cells[Premium] = sum.bought.melt > 0 ? (sum.estimated ? "≈" : "") + in.money.amount(sum.premium) + " (" +
                                                        signed_one_decimal(sum.bought.premium()) + "%)"
                                                  : "—";
        row.cells[Value] = in.money.amount(sum.value);
        row.cells[Liquidation] = in.money.amount(liquidation) + " (" + fixed("%g", buy_back_percent[m]) + "%)";
        set_gains(row, sum, in.money);
        row.cells[Market] = market_cell(sum, in.money);
        table.rows.push_back(std::move(row));
        add_to(all, sum);
        // Summed row by row because the metals have different percentages; it could not be worked
        // out from the total value.
        all_liquidation += liquidation;
    }
    // Collectibles hold no metal the table can weigh: their cost, value
    // (market value where given) and gains only.
    if (const MetalSum& sum = sums[kCollectible]; sum.shown) {
        TableRow row;
        // Starting from dashes leaves the weight, average, break-even, premium and liquidation
        // cells marked as not applicable.
        row.cells.assign(table.columns.size(), "—");
        row.cells[MetalName] = "Collectible";
        row.cells[Cost] = (sum.estimated ? "≈" : "") + in.money.amount(sum.cost);
        row.cells[Value] = in.money.amount(sum.value);
        set_gains(row, sum, in.money);
        row.cells[Market] = market_cell(sum, in.money);
        table.rows.push_back(std::move(row));
        add_to(all, sum);
        all_liquidation += sum.value;  // no buy-back rate: what it is worth
    }
    if (!table.rows.empty()) {
        TableRow row;
        row.total = true;
        // Fine weight, average cost and break-even stay empty in this row, as they are tied to one
        // metal's unit.
        row.cells.resize(table.columns.size());
        row.cells[MetalName] = sums[kCollectible].shown ? "All holdings" : "All metals";
        row.cells[Cost] = (all.estimated ? "≈" : "") + in.money.amount(all.cost);
        row.cells[Premium] = (all.estimated ? "≈" : "") + in.money.amount(all.premium);
        row.cells[Value] = in.money.amount(all.value);
        row.cells[Liquidation] = in.money.amount(all_liquidation);
        set_gains(row, all, in.money);
        row.cells[Market] = market_cell(all, in.money);
        table.rows.push_back(std::move(row));
    }
    return table;
}

}  // namespace velmora
