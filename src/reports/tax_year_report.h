// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "ledger/tax_year.h"
#include "prices/currency.h"
#include "records/daily_archive.h"

namespace velmora {

// One purchase a disposal used: a sale of one holding's pieces.
struct TaxReportPurchase {
    std::string bought;  // "" when unknown
    std::int64_t pieces = 0;
    double cost = 0;      // as paid, at the purchase day's rate, with its dealer fee share
    double proceeds = 0;  // price × pieces, at the sale day's rate
    double fee = 0;       // its share of the sale fee
    double gain() const { return proceeds - fee - cost; }
    std::optional<long> days_held;
    bool long_term = false;
    bool exempt = false;
    bool estimated = false;  // a rate was estimated
};

// A sale by product (or the sale of one holding) within the tax year.
struct TaxReportDisposal {
    std::string date;
    std::string product;
    std::string method;  // "First in, first out", or the rules' method "(by default)"
    std::vector<TaxReportPurchase> purchases;
    std::int64_t pieces() const;
};

struct TaxYearTotals {
    double short_gains = 0, short_losses = 0, long_gains = 0, long_losses = 0, exempt_gains = 0, exempt_losses = 0;
};

struct TaxYearReport {
    std::string label;   // "2025–26"
    std::string period;  // "2025-04-06 to 2026-04-05"
    std::string currency;
    std::vector<std::string> basis;  // the first page's lines: rates, method, holding period
    std::vector<TaxReportDisposal> disposals;
    TaxYearTotals totals;
    bool estimated = false;
};

// The tax years the sales fall in, newest first.
std::vector<int> tax_years_with_sales(const RecordList& sales, const TaxRules& rules);

// Every sale dated within the tax year, a sale by product's sales together,
// oldest first; a gain is short- or long-term by the days its pieces were
// held, and exempt when its holding was (then in the exempt totals only).
// rate_basis says which exchange rates the current ones are.
TaxYearReport tax_year_report(const RecordList& sales, const DailyArchive& archive, const std::string& currency,
                              const ExchangeRates& rates, const TaxRules& rules, int year,
                              const std::string& rate_basis);

// One row per purchase used, with a heading row; amounts with two decimals,
// texts that a spreadsheet would take for a formula begun with a '.
std::string tax_year_csv(const TaxYearReport& report);

}  // namespace velmora
