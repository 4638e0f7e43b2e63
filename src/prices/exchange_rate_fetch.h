// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>

#include "prices/currency.h"

namespace velmora {

class QuotesClient;
struct SourceClients;

inline constexpr const char* kQuotesRatesSource = "quotes service";
inline constexpr const char* kEcbRatesSource = "ECB reference rate";

struct RatesResult {
    bool ok = false;
    ExchangeRates rates;
    std::string date;    // the day they are from
    std::string source;  // kQuotesRatesSource or kEcbRatesSource
    std::string error;
    // A rate a source gave outside its range, naming both: "quotes service:
    // NZD 1e+300 per dollar is outside 0.33 to 8.25".
    std::string out_of_range;
};

// Asks the quotes service for the units of NZD, AUD, EUR and GBP per US
// dollar ("NZD=X" and so on) and returns the table with those four replaced;
// USD stays 1.0. Any missing or unusable rate fails the whole update.
RatesResult fetch_exchange_rates(QuotesClient& client, const ExchangeRates& current);

// The quotes service first, then the ECB's daily reference rates, each
// skipped while its circuit is open or the user turned it off. The error,
// when neither gives them, names both failures.
RatesResult fetch_rates_with_failover(SourceClients& clients, const ExchangeRates& current);

}  // namespace velmora
