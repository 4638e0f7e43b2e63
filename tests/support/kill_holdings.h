// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>

namespace velmora::test {

// The holdings the kill tests cut changes of: five coins with a dealer fee,
// an invoice and a picture, and three silver pieces of another currency.
inline constexpr const char* kKillHoldings = R"([
 {"id": 1, "name": "Kiwi", "metal_type": "Gold", "quantity": 5, "weight": 31.1035, "purity": 0.9999,
  "purchase_price": 2500, "purchase_currency": "NZD", "purchase_date": "2024-01-15",
  "invoice": "invoices/invoice_1_k.pdf", "image": "item_images/image_1_k.jpg", "purchase_fee": 25},
 {"id": 2, "name": "Roo", "metal_type": "Silver", "quantity": 3, "weight": 31.1, "purity": 0.999,
  "purchase_price": 35.5, "purchase_currency": "AUD", "purchase_date": "2024-02-20"}])";
inline constexpr std::int64_t kKillPiecesBought = 8;
inline constexpr double kKillFeePaid = 25.0;

}  // namespace velmora::test
