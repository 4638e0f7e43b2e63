// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <array>
#include <map>
#include <string>

#include "json/number.h"

namespace velmora {

inline constexpr std::array<const char*, 5> kCurrencyCodes = {"NZD", "USD", "AUD", "EUR", "GBP"};

// Units of each currency per one US dollar.
using ExchangeRates = std::map<std::string, double>;
ExchangeRates default_exchange_rates();

// Same code: the amount unchanged (an integer stays an integer). Otherwise
// divided by the source rate, then multiplied by the target rate; a code
// missing from the table counts as US dollars.
Number convert_currency(const ExchangeRates& rates, const Number& amount, const std::string& from_currency,
                        const std::string& to_currency);

}  // namespace velmora
