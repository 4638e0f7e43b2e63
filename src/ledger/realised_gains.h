// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "prices/currency.h"
#include "ledger/holding_cost.h"
#include "prices/metal_prices.h"
#include "records/daily_archive.h"

namespace velmora {

// One recorded sale in the display currency.
struct SaleFigures {
    size_t record = 0;  // its place in the sales
    std::string sale_date;
    std::string item;
    std::optional<Metal> metal;  // none: a collectible
    std::int64_t pieces = 0;
    DatedAmount proceeds;  // price times pieces, less the fee, at the sale day's rates
    DatedAmount cost;      // the pieces' share of price and dealer fee, at the purchase day's rates
    double gain() const { return proceeds.amount - cost.amount; }
    std::optional<long> days_held;  // none without a known purchase day
    // Held more than a year: sold after the first anniversary of the purchase.
    bool over_a_year = false;
    std::string method;               // cost_method as recorded, "" for none
    std::optional<std::int64_t> disposal;  // the sale by product it is part of
    bool exempt = false;              // its holding was exempt from capital gains tax
    std::string bought;               // the day first owned, "" when unknown
};

// Every sale that can be counted (see sale_problem), oldest sale first, in
// recorded order within a day.
std::vector<SaleFigures> sale_figures(const RecordList& sales, const DailyArchive& archive,
                                      const std::string& display_currency, const ExchangeRates& current);

// The gains of the sales that have a finite one, and whether any is counted
// at an estimated rate.
struct RealisedTotal {
    double gain = 0.0;
    size_t sales = 0;
    bool estimated = false;
};
RealisedTotal realised_total(const std::vector<SaleFigures>& sales);

// The day a year after a date; the 28th of February for the 29th.
std::string first_anniversary(const std::string& day);

// The pieces a sale took and the line they came from, for the daily value:
// none for a sale that cannot be counted.
struct SoldPieces {
    const JsonValue* item = nullptr;
    double share = 0.0;  // of the line
    std::int64_t pieces = 0;
    std::string sale_date;
};
std::optional<SoldPieces> sold_pieces(const JsonValue& sale);

}  // namespace velmora
