// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "prices/currency.h"
#include "records/daily_archive.h"
#include "records/settings_file.h"

namespace velmora {

// The exchange rates every figure uses now, and the day they are from; no
// day for the built-in table, used only while no rate was ever fetched.
struct RateBasis {
    ExchangeRates rates = default_exchange_rates();
    std::string date;
    std::string source;  // as SavedRates::source

    bool built_in() const { return date.empty(); }
};

inline constexpr const char* kArchiveRatesSource = "daily archive";
inline constexpr const char* kBuiltInRatesNote = "Exchange rates: built-in, not fetched yet";

// Rates kept from an earlier run; the built-in table for a code they lack.
RateBasis kept_rates(const std::optional<SavedRates>& saved);

// The archive's rates on the newest day any of them has (each currency's
// last close, the basis's rate for a currency it keeps none of); none when
// it keeps no rate.
std::optional<RateBasis> archive_rates(const DailyArchive& archive, const RateBasis& basis);

// The newer of the basis and the archive's rates; the archive's on the same
// day, so that the History tab's today and its chart's last day agree.
RateBasis newer_rates(const RateBasis& basis, const DailyArchive& archive);

SavedRates saved_form(const RateBasis& basis);

// The Settings tab's "Exchange Rates in Use": one row per currency, in the
// selector's order: code, units per US dollar, day, source ("built-in",
// "fetched (ECB reference rate)", "daily archive").
struct RateRow {
    std::string code;
    std::string rate;
    std::string day;
    std::string source;
};
std::vector<RateRow> rates_in_use(const RateBasis& basis);

// What the status line says after an update: "Exchange rates updated: the
// rates of 2026-12-15 (ECB reference rate)".
std::string rates_updated_text(const RateBasis& basis);

}  // namespace velmora
