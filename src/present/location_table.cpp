// SPDX-License-Identifier: GPL-3.0-or-later
#include "present/location_table.h"

#include <cstdio>

namespace velmora {
namespace {

// Lays the location totals out as table rows and adds them up on the way into one closing row for
// the whole collection. The cells of both kinds of row are in the order of table.columns and
// table.tips, so a new column has to be added in all four places. The two helpers format fine
// weights and piece counts. The symbols here are indexed by position in kMetals and must keep its
// order.
constexpr const char* kSymbols[] = {"Au", "Ag", "Pt", "Pd", "Cu"};

std::string fine_weights(const std::array<double, kMetals.size()>& grams)
{
    std::string out;
    for (size_t m = 0; m < kMetals.size(); ++m) {
        // Metals not held are left out; when none is left the cell reads "—".
        if (grams[m] <= 0)
            continue;
        const bool copper = kMetals[m] == Metal::Copper;
        char text[64];
        // Grams become troy ounces or, for copper, pounds: about 62.207 g of gold reads "2.000 oz
        // Au".
        std::snprintf(text, sizeof text, "%.3f %s %s", grams[m] / (copper ? POUND_GRAMS : TROY_OUNCE_GRAMS),
                      copper ? "lb" : "oz", kSymbols[m]);
        out += (out.empty() ? "" : ", ") + std::string(text);
    }
    return out.empty() ? "—" : out;
}

std::string pieces_text(double pieces)
{
    char text[32];
    // %g drops trailing zeros, so 3.0 reads "3" while 2.5 keeps its fraction.
    std::snprintf(text, sizeof text, "%g", pieces);
    return text;
}

}  // namespace

TableContents location_table(const std::vector<LocationTotal>& totals, const MoneyFormat& money, bool mask_names)
{
    TableContents table;
    table.wide_column = TableContents::kNoWideColumn;
    table.columns = {"Location", "Pieces", "Fine Weight", "Melt", "Market", "Insured Value", "Cost as Paid",
                     "Insured Limit", "Limit"};
    table.tips = {
        "Where the pieces are kept (Tools > Locations).",
        "Pieces kept there.",
        "Fine metal kept there, per metal: troy ounces (pounds for copper).",
        "Complete metal holdings at the current prices.",
        "The market values given to holdings kept there, at the current exchange rates.",
        "Per holding the higher of melt and market value (with neither: what it cost), summed.",
        "What the holdings cost as paid, dealer fees included, at each purchase day's rate.",
        "The insured limit of the location, at the current exchange rates.",
        "Whether the insured value passes the limit.",
    };
    LocationTotal all;
    all.name = "All locations";
    for (size_t place = 0; place < totals.size(); ++place) {
        const LocationTotal& total = totals[place];
        TableRow row;
        // place must be the index in totals as location_totals returned them, so that a masked
        // name carries the same number here as in over_limit_lines.
        row.cells = {shown_location_name(total, place, mask_names),
                     pieces_text(total.pieces),
                     fine_weights(total.fine_grams),
                     money.amount(total.melt),
                     money.amount(total.market),
                     money.amount(total.insured),
                     (total.cost_estimated ? "≈" : "") + money.amount(total.cost),
                     total.limit ? money.amount(*total.limit) : "—",
                     total.over_by ? "⚠ over the limit by " + money.amount(*total.over_by) : ""};
        table.rows.push_back(std::move(row));
        all.pieces += total.pieces;
        for (size_t m = 0; m < kMetals.size(); ++m)
            all.fine_grams[m] += total.fine_grams[m];
        all.melt += total.melt;
        all.market += total.market;
        all.insured += total.insured;
        all.cost += total.cost;
        // One estimated cost is enough to mark the collection's cost with "≈".
        all.cost_estimated = all.cost_estimated || total.cost_estimated;
    }
    TableRow sum;
    sum.total = true;
    // Limits belong to single locations and are not summed, so the last two cells stay empty.
    sum.cells = {all.name, pieces_text(all.pieces), fine_weights(all.fine_grams), money.amount(all.melt),
                 money.amount(all.market), money.amount(all.insured),
                 (all.cost_estimated ? "≈" : "") + money.amount(all.cost), "", ""};
    table.rows.push_back(std::move(sum));
    return table;
}

}  // namespace velmora
