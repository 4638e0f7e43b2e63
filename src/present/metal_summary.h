// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <array>
#include <vector>

#include "ledger/realised_gains.h"
#include "present/history_inputs.h"
#include "present/table_contents.h"

namespace velmora {

// Per metal, the figures collectors ask for, in the display currency: fine
// weight held (troy ounces, pounds for copper), cost, average cost per fine
// unit, the break-even spot price (the price at which the liquidation value
// equals the cost), premium paid over melt, value at the newest close,
// liquidation value at the dealer's buy-back percentage, unrealised gain and
// realised gain this calendar year and in all. A metal shows when it is held
// or was sold; a last row sums every metal.
TableContents metal_summary(const HistoryInputs& in, const HistoryFigures& figures,
                            const std::array<double, 5>& buy_back_percent);

}  // namespace velmora
