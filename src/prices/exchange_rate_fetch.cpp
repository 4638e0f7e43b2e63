// SPDX-License-Identifier: GPL-3.0-or-later
#include "prices/exchange_rate_fetch.h"

#include <cmath>

#include "prices/price_sources.h"
#include "store/local_time.h"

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
    result.date = local_today();
    result.source = kQuotesRatesSource;
    result.ok = true;
    return result;
}

namespace {

RatesResult ecb_rates(EcbClient& client, const ExchangeRates& current)
{
    RatesResult result;
    result.rates = current;
    const EcbRates fetched = client.fetch(kEcbDaily);
    if (!fetched.ok) {
        result.error = fetched.error;
        return result;
    }
    std::string error;
    const auto rates = dollar_rates(fetched.days.front(), error);
    if (!rates) {
        result.error = "ECB: " + error;
        return result;
    }
    for (const auto& [code, rate] : *rates)
        result.rates[code] = rate;
    result.date = fetched.days.front().day;
    result.source = kEcbRatesSource;
    result.ok = true;
    return result;
}

}  // namespace

RatesResult fetch_rates_with_failover(SourceClients& clients, const ExchangeRates& current)
{
    std::vector<std::string> failures;
    for (const PriceSource source : {PriceSource::quotes, PriceSource::ecb}) {
        SourceHealth& health = clients.sources.of(source);
        if (const auto why = health.skipped(std::time(nullptr))) {
            failures.push_back(std::string(source_name(source)) + " " + *why);
            continue;
        }
        const bool quotes = source == PriceSource::quotes;
        RatesResult result = quotes ? fetch_exchange_rates(clients.quotes, current) : ecb_rates(clients.ecb, current);
        const long millis = quotes ? clients.quotes.last_millis() : clients.ecb.last_millis();
        if (result.ok) {
            health.answered(std::time(nullptr), millis);
            return result;
        }
        health.failed(std::time(nullptr), millis, result.error);
        failures.push_back(result.error);
    }
    RatesResult failed;
    failed.rates = current;
    for (const std::string& failure : failures)
        failed.error += (failed.error.empty() ? "" : "; ") + failure;
    return failed;
}

}  // namespace velmora
