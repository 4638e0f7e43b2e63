// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "prices/currency.h"
#include "prices/metal_prices.h"

namespace velmora::test {

// Six holdings bought and valued in three currencies, shown in NZD
// (2 per US dollar, 0.8 euro per dollar), gold 4000, silver 50, platinum
// 2000 NZD an ounce; the tests work out every figure by hand.
inline constexpr const char* kSixHoldings = R"([
  {"id": 1, "name": "Gold Bar", "metal_type": "Gold", "quantity": 2, "weight": 31.1035, "purity": 1.0,
   "purchase_price": 3000.0, "purchase_currency": "USD", "purchase_date": "2024-01-15"},
  {"id": 2, "name": "Eagle MS-70", "metal_type": "Gold", "quantity": 1, "weight": 31.1035, "purity": 1.0,
   "purchase_price": 2500.0, "purchase_currency": "USD", "purchase_date": "2024-02-01",
   "grading_service": "PCGS", "grade": "MS-70", "cert_number": "41234567",
   "numismatic_value": 6000.0, "numismatic_currency": "USD", "valued_on": "2026-06-01"},
  {"id": 3, "name": "Roo", "metal_type": "Silver", "quantity": 10, "weight": 31.1035, "purity": 0.999,
   "purchase_price": 40.0, "purchase_currency": "NZD", "purchase_date": "2024-03-01", "invoice": "invoices/roo.pdf"},
  {"id": 4, "name": "Platinum Maple", "metal_type": "Platinum", "quantity": 1, "weight": 31.1035, "purity": 0.999,
   "purchase_price": 1000.0, "purchase_currency": "EUR", "numismatic_value": 1500.0,
   "numismatic_currency": "EUR", "valued_on": "2026-06-01"},
  {"id": 5, "name": "Morgan", "metal_type": "Collectible", "quantity": 2, "weight": 26.73, "purity": 0.9,
   "purchase_price": 100.0, "purchase_currency": "USD", "numismatic_value": 300.0, "numismatic_currency": "EUR"},
  {"id": 6, "name": "Token", "metal_type": "Collectible", "quantity": 1, "weight": 5, "purity": 0.5,
   "purchase_price": 50.0, "purchase_currency": "NZD"}])";

// Gold 4000, silver 50, platinum 2000 NZD an ounce.
inline MetalPrices six_holdings_prices()
{
    MetalPrices prices;
    prices.prices = {Number::of_real(4000), Number::of_real(50), Number::of_real(2000), Number::of_real(1500),
                     Number::of_real(6)};
    return prices;
}

// NZD 2 and EUR 0.8 per US dollar.
inline ExchangeRates six_holdings_rates() { return {{"USD", 1.0}, {"NZD", 2.0}, {"EUR", 0.8}}; }

}  // namespace velmora::test
