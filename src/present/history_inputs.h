// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>

#include "ledger/holding_figures.h"
#include "ledger/realised_gains.h"
#include "ledger/sale_checks.h"
#include "ledger/tax_year.h"
#include "prices/currency.h"
#include "prices/metal_prices.h"
#include "prices/valuation.h"
#include "records/daily_archive.h"
#include "records/money_format.h"

namespace velmora {

// What the History tab's chart and tables are made from.
struct HistoryInputs {
    const RecordList& items;
    const RecordList& sales;
    const DailyArchive& archive;
    const MetalPrices& live;  // the current prices, in the display currency
    const std::string& currency;  // the display currency
    const ExchangeRates& rates;   // the current rates
    const std::string& rates_date;  // the day they are from; "" for the built-in table
    MoneyFormat money;  // how amounts read
    const std::string& today;  // "YYYY-MM-DD"
    MarketRule rule = MarketRule::collectibles_only;  // which holdings a market value prices
    const RecordList* locations = nullptr;  // where pieces are kept; none: no By Location table
    bool mask_location_names = false;
    TaxYearStart tax_year_start = {};  // the Sales table's totals are per tax year
};

// What the three tables count, worked out once per refresh.
struct HistoryFigures {
    ValuedNow now;
    std::vector<HoldingFigures> holdings;
    std::vector<SaleFigures> sales;
    std::vector<UncountedSale> uncounted;  // listed, counted nowhere
    // Each holding's cost by its place in the items, for the chart; NaN
    // for a record the table leaves out.
    std::vector<double> item_costs;
};
HistoryFigures history_figures(const HistoryInputs& in);

}  // namespace velmora
