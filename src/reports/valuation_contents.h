// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <array>
#include <ctime>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "prices/valuation.h"
#include "reports/report_common.h"
#include "records/daily_archive.h"

namespace velmora {

// What the valuation report's cover says beside the holdings: whose the
// collection is, and the prices and rates it is valued at with their sources.
struct ValuationBasis {
    std::string owner;                       // "" when not given
    std::vector<std::string> price_lines;    // "Gold 4100.25 USD/oz — quotes service, 14:04:00"
    std::vector<std::string> rate_lines;     // "NZD 1.7143 per USD — ECB reference rate of 2026-12-15"
};

// One holding's row: picture path for the thumbnail, then the texts.
struct ValuationRow {
    std::string image;  // relative path inside the picture folder, "" when none
    std::string obverse, reverse;  // the first picture of each face, "" when none
    std::string name, pieces, weight, purity, fine_weight, purchase_date, purchase_price, grading, melt, market,
        insured, invoice;
    std::string serial_number, notes;  // "—" when none; the name cell carries the serial number too
    std::string metal;                 // "Gold", ..., "Collectibles"
    std::string location;              // where it is kept, "—" when no location names it
};

// The row's thumbnail: its picture, else its obverse.
inline const std::string& thumbnail_of(const ValuationRow& row) { return row.image.empty() ? row.obverse : row.image; }

struct ValuationGroup {
    std::string heading;  // "Gold", ..., "Collectibles"
    std::vector<ValuationRow> rows;
    std::vector<std::string> subtotal;  // "Subtotal", pieces, ..., in the row's columns
};

inline constexpr std::array<const char*, 13> kValuationColumns = {
    "Picture", "Name",  "Pieces", "Weight", "Purity", "Fine Weight", "Bought", "Price Paid",
    "Grading", "Melt Value", "Market Value", "Insured Value", "Invoice"};

struct ValuationContents {
    bool ok = false;
    std::string error;
    std::string as_of;                // "2026-12-16 18:20"
    std::vector<std::string> cover;   // the cover's lines under its title
    std::vector<std::pair<std::string, std::string>> totals;  // label, figure
    std::vector<std::string> terms;   // what each total means, below them
    std::vector<ValuationGroup> groups;
    // The figures behind the totals, in the display currency.
    double melt = 0, market = 0, insured = 0, cost = 0;
    bool cost_estimated = false;  // some purchase day had no rate in the daily prices
};

// What the purchase cost is counted at, as the History tab counts it: the
// daily prices' rate of each purchase day, and the rates in use for a day
// they lack.
struct LedgerRates {
    const DailyArchive& archive;
    const ExchangeRates& current;
};

// The holdings grouped by metal, each valued at the current prices (melt),
// at the market value given to it (converted at the current rates) and at
// the higher of the two (insured: a holding with neither is insured at what
// it cost); the cover's totals with fine troy ounces per metal. The cost is
// what was paid, dealer fees included, at each purchase day's rate (without
// the daily prices: at the current rates, marked "≈").
ValuationContents valuation_contents(const ReportInputs& in, const ValuationBasis& basis, std::time_t now,
                                     const std::optional<LedgerRates>& ledger = std::nullopt);

}  // namespace velmora
