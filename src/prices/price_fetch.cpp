// SPDX-License-Identifier: GPL-3.0-or-later
#include "prices/price_fetch.h"

#include "prices/exchange_rate_fetch.h"

#include "prices/quotes_client.h"
#include "store/console.h"
#include "store/local_time.h"
#include "json/number_text.h"

namespace velmora {

PriceResult fallback_result(const std::string& currency, const ExchangeRates& rates)
{
    const auto fallbacks = fallback_usd_prices();
    PriceResult result;
    result.currency = currency;
    for (size_t i = 0; i < fallbacks.size(); ++i)
        result.prices[i] = convert_currency(rates, fallbacks[i], "USD", currency);
    return result;
}

PriceResult fetch_prices(QuotesClient& client, const std::string& currency, const ExchangeRates& rates)
{
    const auto fallbacks = fallback_usd_prices();
    PriceResult result;
    result.currency = currency;
    for (size_t i = 0; i < kQuoteSymbols.size(); ++i) {
        const QuoteLookup lookup = client.last_close(kQuoteSymbols[i]);
        if (!lookup.ok) {
            // One failure abandons the prices fetched so far.
            print_line("Error getting prices: " + lookup.error);
            return fallback_result(currency, rates);
        }
        const Number usd = lookup.last_close ? Number::of_real(*lookup.last_close) : fallbacks[i];
        result.prices[i] = convert_currency(rates, usd, "USD", currency);
    }
    result.record = true;
    return result;
}

PriceResult fetch_rates_then_prices(QuotesClient& client, const std::string& currency, const ExchangeRates& rates)
{
    const RatesResult fetched = fetch_exchange_rates(client, rates);
    // Said by Update Exchange Rates; here the next cycle tries again.
    if (!fetched.ok)
        return fetch_prices(client, currency, rates);
    PriceResult result = fetch_prices(client, currency, fetched.rates);
    result.fetched_rates = fetched.rates;
    return result;
}

void record_snapshot(RecordList& history, const PriceResult& result, std::time_t moment)
{
    JsonValue snapshot = JsonValue::object();
    snapshot.members().reserve(kPriceKeys.size() + 2);
    snapshot.set("timestamp", JsonValue::text(format_local_time(moment, kStampPattern)));
    for (size_t i = 0; i < kPriceKeys.size(); ++i)
        snapshot.set(kPriceKeys[i], result.prices[i].to_json());
    snapshot.set("currency", JsonValue::text(result.currency));
    history.push_back(std::move(snapshot));
    if (history.size() > HISTORY_LIMIT)
        history.erase(history.begin(), history.end() - static_cast<std::ptrdiff_t>(HISTORY_LIMIT));
}

std::string price_label_text(const std::array<Number, 5>& prices, const MoneyFormat& money,
                             const std::string& currency, std::time_t moment)
{
    static const char* names[] = {"Gold", "Silver", "Platinum", "Palladium", "Copper"};
    std::string text;
    for (size_t i = 0; i < prices.size(); ++i) {
        text += std::string(names[i]) + ": " + money.amount(prices[i].as_double()) +
                (i == 4 ? "/lb" : "/oz") + " | ";
    }
    return text + "Currency: " + currency + " | Last update: " + format_local_time(moment, "%H:%M:%S");
}

std::string stale_prices_note(bool fallback, const RecordList& history, std::time_t now)
{
    if (!fallback)
        return {};
    std::string note = " | Offline: fallback prices";
    if (!history.empty()) {
        const JsonValue* stamp = history.back().is_object() ? history.back().find("timestamp") : nullptr;
        const auto taken = stamp && stamp->is_text() ? moment_of_stamp(stamp->as_text()) : std::nullopt;
        if (taken && now - *taken > kFreshPricesSeconds)
            note += " | Prices from " + format_local_time(*taken, "%H:%M");
    }
    return note;
}

}  // namespace velmora
