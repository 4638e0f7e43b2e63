// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "present/chart_contents.h"
#include "present/history_inputs.h"
#include "present/history_table.h"
#include "present/table_contents.h"

namespace velmora {

// Everything the History tab shows, made in one go from its inputs.
struct HistoryView {
    ChartDescription chart;
    std::vector<HistoryRow> rows;
    std::string summary;
    TableContents metals;
    TableContents locations;
    TableContents sales;
};

// What the History tab's choices and settings add to its inputs.
struct HistoryChoices {
    std::string view;    // as the "Show:" box names it
    std::string period;  // as the "Period:" box names it
    std::array<double, 5> buy_back{100, 100, 100, 100, 100};  // per metal, percent
    std::optional<std::string> close_day;  // the daily archive's newest day
};

HistoryView make_history_view(const HistoryInputs& in, const HistoryChoices& choices);

// The inputs a History view is made from, held by value where a copy is
// cheap, so that it can be made on another thread while the window goes on;
// the lists and the archive it reads are borrowed (see
// Collection::read_elsewhere).
struct HistorySnapshot {
    const RecordList& items;
    const RecordList& sales;
    const DailyArchive& archive;
    MetalPrices live;
    std::string currency;
    ExchangeRates rates;
    std::string rates_date;
    MoneyFormat money;
    std::string today;
    HistoryChoices choices;
    MarketRule rule = MarketRule::collectibles_only;
    const RecordList* locations = nullptr;
    bool mask_location_names = false;
    TaxYearStart tax_year_start = {};

    HistoryView make() const
    {
        return make_history_view({items, sales, archive, live, currency, rates, rates_date, money, today, rule,
                                  locations, mask_location_names, tax_year_start},
                                 choices);
    }
};

}  // namespace velmora
