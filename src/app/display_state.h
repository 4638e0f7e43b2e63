// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <ctime>
#include <string>

#include "prices/currency.h"
#include "prices/price_fetch.h"

namespace velmora {

// How this run shows amounts: the display currency and its symbol, and the
// exchange rates every figure uses, with the day and source of those rates.
struct DisplayState {
    std::string currency = "NZD";
    std::string symbol = "$";
    ExchangeRates rates = default_exchange_rates();
    std::string rates_date;    // empty while the built-in table is in use
    std::string rates_source;  // who gave them; "" when not known
};

// The newest price cycle's result on screen, and when it came.
struct ShownPrices {
    PriceResult result;
    std::time_t moment;
};

}  // namespace velmora
