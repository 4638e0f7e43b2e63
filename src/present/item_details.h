// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>

#include "prices/metal_prices.h"
#include "records/money_format.h"

namespace velmora {

// The text of the "Item Details" box of one holding, line by line. In the
// readable form the purchase amounts read in their own currency's symbol.
std::string item_details_text(const JsonValue& item, const MetalPrices& prices, const std::string& display_currency,
                              const ExchangeRates& rates, const MoneyFormat& money);

}  // namespace velmora
