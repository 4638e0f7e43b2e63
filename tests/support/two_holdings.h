// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

namespace velmora::test {

// A silver holding of five pieces and a gold one, bought in NZD, as the
// collection file holds them.
inline constexpr const char* kTwoHoldings = R"([
  {"id": 1, "name": "Roo", "metal_type": "Silver", "quantity": 5, "weight": 31.1, "purity": 0.999,
   "purchase_price": 35.5, "purchase_currency": "NZD", "purchase_date": "2024-02-20",
   "date_added": "2024-02-20 10:00:00"},
  {"id": 2, "name": "Kiwi", "metal_type": "Gold", "quantity": 1, "weight": 31.1035, "purity": 0.9999,
   "purchase_price": 2500, "purchase_currency": "NZD", "purchase_date": "2024-01-15",
   "date_added": "2024-01-15 10:00:00"}])";

}  // namespace velmora::test
