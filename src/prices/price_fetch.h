// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <array>
#include <ctime>
#include <optional>
#include <string>
#include <vector>

#include "prices/metal_prices.h"
#include "records/daily_archive.h"
#include "records/money_format.h"

namespace velmora {

struct SourceClients;

inline constexpr int REFRESH_INTERVAL_MS = 10000;
inline constexpr size_t HISTORY_LIMIT = 100;
inline constexpr std::array<const char*, 5> kQuoteSymbols = {"GC=F", "SI=F", "PL=F", "PA=F", "HG=F"};

// Where one metal's price came from: the source's name, or "fallback
// price", or "previous price (quote held)"; and when it answered.
struct PriceOrigin {
    std::string source;
    std::time_t at = 0;
};

// What a price worker hands to the GUI thread.
struct PriceResult {
    std::array<Number, 5> prices;  // metal order, in currency
    std::string currency;
    bool record = false;  // fetched prices; false: fallbacks after a failure, shown only
    // The exchange rates fetched before the prices, when asked to: the
    // prices are converted at them and they are to be kept.
    std::optional<ExchangeRates> fetched_rates;
    std::string rates_date;    // the day of the fetched rates
    std::string rates_source;  // who gave them
    std::array<PriceOrigin, 5> origins;
    // "Gold quote held: +23.4 % from yesterday's close, waiting for a second source"
    std::vector<std::string> held_notes;
};

// What a cycle is asked to do: the display currency and rates of the moment
// it began, and the newest daily close of each metal in US dollars, which
// every quote is measured against.
struct CycleRequest {
    std::string currency;
    ExchangeRates rates;
    std::array<std::optional<double>, 5> daily_closes;
    bool rates_first = false;  // no rate was ever fetched: the rates first
};

// The worker's body: the five metals one after another, each from the
// first source that answers (the quotes service, then the spot service),
// judged by the sources' shared guard, converted from US dollars. A metal
// the quotes service has no price for, and no other source either, takes
// the price standing for it, else its fallback. A metal no source answers
// for prints "Error getting prices: ..." and gives the converted fallbacks,
// not to be recorded. The whole cycle waits for one time-out at most.
//
// With rates_first (no rate was ever fetched), the rates are fetched first
// and the prices converted at them; when they cannot be, at the rates given.
PriceResult fetch_prices(SourceClients& clients, const CycleRequest& request);

// The newest close of each metal in the daily archive, in US dollars.
std::array<std::optional<double>, 5> newest_closes(const DailyArchive& archive);

// The fallback prices converted from US dollars, to be shown, not recorded.
PriceResult fallback_result(const std::string& currency, const ExchangeRates& rates);

// Appends a snapshot in the data-file key order and keeps the newest HISTORY_LIMIT.
void record_snapshot(RecordList& history, const PriceResult& result, std::time_t moment);

// "Gold: $..../oz | ... | Currency: NZD | Last update: HH:MM:SS"
std::string price_label_text(const std::array<Number, 5>& prices, const MoneyFormat& money,
                             const std::string& currency, std::time_t moment);

// What the label adds when its prices are not fresh market prices: after a
// failed fetch " | Offline: fallback prices", and " | Prices from HH:MM" when
// the newest recorded snapshot, at which the table is valued, is older than
// ten minutes. Empty for fetched prices.
std::string stale_prices_note(bool fallback, const RecordList& history, std::time_t now);
inline constexpr std::time_t kFreshPricesSeconds = 600;

}  // namespace velmora
