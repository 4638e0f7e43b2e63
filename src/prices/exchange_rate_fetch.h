// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>

#include "prices/currency.h"

namespace velmora {

class QuotesClient;

struct RatesResult {
    bool ok = false;
    ExchangeRates rates;
    std::string error;
};

// Asks the quotes service for the units of NZD, AUD, EUR and GBP per US
// dollar ("NZD=X" and so on) and returns the table with those four replaced;
// USD stays 1.0. Any missing or unusable rate fails the whole update.
RatesResult fetch_exchange_rates(QuotesClient& client, const ExchangeRates& current);

}  // namespace velmora
