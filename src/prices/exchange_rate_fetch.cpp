// SPDX-License-Identifier: GPL-3.0-or-later
#include "prices/exchange_rate_fetch.h"

#include <cmath>

#include "prices/price_bounds.h"
#include "prices/price_sources.h"
#include "files/local_time.h"

namespace velmora {

// Updates the table of currency units per US dollar from the first of two sources that can give
// it. fetch_rates_with_failover asks each source's health whether to skip it, runs its fetcher and
// reports the outcome back to that health. Both fetchers start from a copy of the caller's table
// and replace entries in it, so codes they do not handle survive. The quotes fetcher can fail with
// part of the table replaced, so its rates count only when ok is set.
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
        if (!rate_in_range(code, *lookup.last_close)) {
            result.error = symbol + ": " + rate_out_of_range_text(code, *lookup.last_close);
            result.out_of_range = std::string(kQuotesRatesSource) + ": " + rate_out_of_range_text(code, *lookup.last_close);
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
    // A successful fetch has at least one day, so front() exists.
    const auto rates = dollar_rates(fetched.days.front(), error);
    if (!rates) {
        result.error = "ECB: " + error;
        // dollar_rates reports every failure as text, so a range failure is recognised by its
        // wording.
        if (error.find(" is outside ") != std::string::npos)
            result.out_of_range = std::string(kEcbRatesSource) + ": " + error;
        return result;
    }
    // No bank publishes tomorrow's rates.
    const std::string tomorrow = format_local_time(std::time(nullptr) + 24 * 60 * 60, kDatePattern);
    // Days written as YYYY-MM-DD compare as text in calendar order. A day equal to tomorrow still
    // passes, which leaves room for a local date behind the bank's.
    if (fetched.days.front().day > tomorrow) {
        result.error = "ECB: the rates are dated " + fetched.days.front().day + ", after tomorrow";
        return result;
    }
    // dollar_rates gives all five currencies or none, so no mix of old and new rates among them
    // can arise here.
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
    std::string out_of_range;
    for (const PriceSource source : {PriceSource::quotes, PriceSource::ecb}) {
        SourceHealth& health = clients.sources.of(source);
        // A skipped source adds its reason to the final error but is not reported as failed, since
        // it was never asked.
        if (const auto why = health.skipped(std::time(nullptr))) {
            failures.push_back(std::string(source_name(source)) + " " + *why);
            continue;
        }
        const bool quotes = source == PriceSource::quotes;
        RatesResult result = quotes ? fetch_exchange_rates(clients.quotes, current) : ecb_rates(clients.ecb, current);
        // Read after the fetch, because the client holds the time of its latest request only.
        const long millis = quotes ? clients.quotes.last_millis() : clients.ecb.last_millis();
        if (result.ok) {
            health.answered(std::time(nullptr), millis);
            return result;
        }
        health.failed(std::time(nullptr), millis, result.error);
        failures.push_back(result.error);
        // The first source's range failure is kept when both have one.
        if (out_of_range.empty())
            out_of_range = result.out_of_range;
    }
    RatesResult failed;
    // The caller's table goes back unchanged, not the partly replaced one of a failed fetch.
    failed.rates = current;
    failed.out_of_range = out_of_range;
    for (const std::string& failure : failures)
        failed.error += (failed.error.empty() ? "" : "; ") + failure;
    return failed;
}

}  // namespace velmora
