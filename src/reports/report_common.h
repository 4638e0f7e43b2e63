// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "prices/metal_prices.h"
#include "records/item_fields.h"

namespace velmora {

// What every report reads from the application, and never changes.
struct ReportInputs {
    const RecordList& items;
    const MetalPrices& prices;
    const std::string& currency;  // the display currency code
    const ExchangeRates& rates;
    const std::string& symbol;
    const RecordList* locations = nullptr;  // where pieces are kept, for their names
};

// Items per kind, compared exactly; an item of another kind counts in the
// total only.
struct ItemCounts {
    size_t total = 0;
    Number quantity = Number::of_integer(0);
    std::array<size_t, 6> per_kind{};  // Gold, Silver, Platinum, Palladium, Copper, Collectible
};
ItemCounts count_items(const RecordList& items);


}  // namespace velmora
