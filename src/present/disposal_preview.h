// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <array>
#include <string>
#include <vector>

#include "ledger/tax_lots.h"
#include "records/money_format.h"

namespace velmora {

// What the Sell by Product dialog shows: the product's purchases, and what
// each method would take from them.
inline constexpr std::array<const char*, 5> kLotColumns = {"Holding", "Bought", "Pieces", "Cost per Piece", "Exempt"};
inline constexpr std::array<const char*, 6> kMethodColumns = {"Method", "Taken From", "Cost", "Proceeds", "Fee",
                                                              "Gain"};

// "#4 Maple", "2022-06-01", "2", "NZ$2,810.00" (≈ where estimated), "Exempt" or "".
std::vector<std::vector<std::string>> lot_rows(const RecordList& items, const std::vector<Lot>& lots,
                                               const MoneyFormat& money);
// A row per plan: its method, "2 of #4, 3 of #1"
// (or why it cannot be), its cost, proceeds, fee and gain.
std::vector<std::vector<std::string>> method_rows(const std::vector<DisposalPlan>& plans, const MoneyFormat& money);

}  // namespace velmora
