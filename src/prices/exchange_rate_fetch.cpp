// SPDX-License-Identifier: GPL-3.0-or-later
#include "prices/exchange_rate_fetch.h"

#include <cmath>

#include "prices/quotes_client.h"

namespace velmora {

RatesResult fetch_exchange_rates(QuotesClient& client, const ExchangeRates& current)
{
    RatesResult result;
    result.rates = current;
    for (const char* code : {"NZD", "AUD", "EUR", "GBP"}) {
        const std::string symbol = std::string(code) + "=X";
        const QuoteLookup lookup = client.last_close(symbol);
        if (!lookup.ok) {
            result.error = lookup.error;
            return result;
        }
        if (!lookup.last_close || !std::isfinite(*lookup.last_close) || *lookup.last_close <= 0) {
            result.error = symbol + ": the service has no usable rate";
            return result;
        }
        result.rates[code] = *lookup.last_close;
    }
    result.rates["USD"] = 1.0;
    result.ok = true;
    return result;
}

}  // namespace velmora
