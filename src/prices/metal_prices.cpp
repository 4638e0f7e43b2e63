// SPDX-License-Identifier: GPL-3.0-or-later
#include "prices/metal_prices.h"

namespace velmora {

// Gives each metal's price in the display currency. The fixed dollar prices fill the whole table
// first, and the newest history record then overwrites the slots it has a value for, so one
// missing price falls back alone. Prices, fallbacks and kPriceKeys are matched by index and must
// keep the same order.
std::array<Number, 5> fallback_usd_prices()
{
    return {Number::of_integer(1950), Number::of_integer(23), Number::of_integer(950), Number::of_integer(1100),
            Number::of_real(3.8)};
}

MetalPrices get_live_prices_for_chart(const RecordList& price_history, const std::string& display_currency,
                                      const ExchangeRates& rates)
{
    const auto fallbacks = fallback_usd_prices();
    MetalPrices result;
    for (size_t i = 0; i < result.prices.size(); ++i)
        result.prices[i] = convert_currency(rates, fallbacks[i], "USD", display_currency);
    if (price_history.empty() || !price_history.back().is_object())
        return result;

    const JsonValue& newest = price_history.back();
    const JsonValue* currency = newest.find("currency");
    // A record without a currency text is taken to be in the display currency, so its prices pass
    // through unconverted.
    const std::string recorded_in = currency && currency->is_text() ? std::string(currency->as_text()) : display_currency;
    for (size_t i = 0; i < result.prices.size(); ++i) {
        const JsonValue* stored = newest.find(kPriceKeys[i]);
        if (!stored)
            continue;
        // A stored value that is no number leaves the fallback in place.
        if (auto price = Number::from_json(*stored))
            result.prices[i] = convert_currency(rates, *price, recorded_in, display_currency);
    }
    return result;
}

}  // namespace velmora
