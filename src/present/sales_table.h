// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <vector>

#include "ledger/realised_gains.h"
#include "present/history_inputs.h"
#include "present/table_contents.h"

namespace velmora {

// The recorded sales, oldest first, in the display currency: proceeds after
// the fee at the sale day's rate, the cost of the pieces sold at the
// purchase day's rate ("≈" where today's rate stands in), the realised gain,
// the days held and whether that was over a year; a total row after each
// calendar year's sales and one for all of them.
TableContents sales_table(const std::vector<SaleFigures>& sales, const MoneyFormat& money);

}  // namespace velmora
