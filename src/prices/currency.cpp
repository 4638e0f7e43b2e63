// SPDX-License-Identifier: GPL-3.0-or-later
#include "prices/currency.h"

namespace velmora {

// Converts amounts between currencies through the US dollar, with rates in units per dollar. At
// these built-in rates 165 NZD become 100 USD, then 92 EUR.
ExchangeRates default_exchange_rates()
{
    return {{"USD", 1.0}, {"NZD", 1.65}, {"AUD", 1.52}, {"EUR", 0.92}, {"GBP", 0.79}};
}

namespace {
double rate_of(const ExchangeRates& rates, const std::string& code)
{
    auto it = rates.find(code);
    return it == rates.end() ? 1.0 : it->second;
}
}  // namespace

Number convert_currency(const ExchangeRates& rates, const Number& amount, const std::string& from_currency,
                        const std::string& to_currency)
{
    // Returns the amount untouched, sparing it the way through a double.
    if (from_currency == to_currency)
        return amount;
    return Number::of_real(amount.as_double() / rate_of(rates, from_currency) * rate_of(rates, to_currency));
}

}  // namespace velmora
