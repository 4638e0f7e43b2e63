// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <array>
#include <ctime>
#include <optional>
#include <string>

#include "prices/metal_prices.h"
#include "store/money_format.h"

namespace velmora {

class QuotesClient;

inline constexpr int REFRESH_INTERVAL_MS = 10000;
inline constexpr size_t HISTORY_LIMIT = 100;
inline constexpr std::array<const char*, 5> kQuoteSymbols = {"GC=F", "SI=F", "PL=F", "PA=F", "HG=F"};

// What a price worker hands to the GUI thread.
struct PriceResult {
    std::array<Number, 5> prices;  // metal order, in currency
    std::string currency;
    bool record = false;  // fetched prices; false: fallbacks after a failure, shown only
    // The exchange rates fetched before the prices, when asked to: the
    // prices are converted at them and they are to be kept.
    std::optional<ExchangeRates> fetched_rates;
};

// The worker's body: the five symbols one after another, each the newest
// close or its fallback when the service has none, converted from US dollars.
// Any failure prints "Error getting prices: ..." and gives the converted
// fallbacks, not to be recorded.
PriceResult fetch_prices(QuotesClient& client, const std::string& currency, const ExchangeRates& rates);

// While no exchange rate was ever fetched: the rates first, then the prices
// converted at them, so that no snapshot is recorded at the built-in table
// when a fetched rate can be had. When the rates cannot be fetched, the
// prices are converted at the rates given, as fetch_prices does.
PriceResult fetch_rates_then_prices(QuotesClient& client, const std::string& currency, const ExchangeRates& rates);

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
