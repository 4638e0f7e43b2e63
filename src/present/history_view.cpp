// SPDX-License-Identifier: GPL-3.0-or-later
#include "present/history_view.h"

#include "present/history_charts.h"
#include "present/location_table.h"
#include "present/metal_summary.h"
#include "present/sales_table.h"

namespace velmora {

// Builds the whole History view in one pass. history_figures runs once and its result feeds the
// chart, the rows and the three tables, so they share one set of prices and rates. The summary
// reads the finished rows, so it has to come after history_table.
HistoryView make_history_view(const HistoryInputs& in, const HistoryChoices& choices)
{
    HistoryView shown;
    const HistoryFigures figures = history_figures(in);
    shown.chart = describe_history_chart(choices.view, choices.period, in, &figures);
    shown.rows = history_table(in, figures);
    shown.summary = collection_summary(shown.rows, figures, in.money, choices.close_day);
    shown.metals = metal_summary(in, figures, choices.buy_back);
    // Null locations leave the location table default-made, with no rows for the loop below to
    // touch.
    if (in.locations) {
        const auto totals = location_totals({in.items, *in.locations, figures.now.prices, in.currency,
                                             figures.now.rates, in.archive});
        shown.locations = location_table(totals, in.money, in.mask_location_names);
    }
    shown.sales = sales_table(figures.sales, figures.uncounted, in.money, in.tax_year_start);
    if (in.money.is_masked()) {
        // Green and red would tell gains from losses: masked amounts stay uncoloured.
        for (HistoryRow& row : shown.rows)
            row.unknown = true;
        // Amounts are already masked by the money format; tones are separate data and have to be
        // cleared here.
        for (TableContents* table : {&shown.metals, &shown.locations, &shown.sales})
            for (TableRow& row : table->rows)
                row.tones.fill(0);
    }
    return shown;
}

}  // namespace velmora
