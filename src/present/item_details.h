// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>

#include "prices/metal_prices.h"

namespace velmora {

// The text of the "Item Details" box of one holding, line by line.
std::string item_details_text(const JsonValue& item, const MetalPrices& prices, const std::string& display_currency,
                              const ExchangeRates& rates, const std::string& symbol);

}  // namespace velmora
