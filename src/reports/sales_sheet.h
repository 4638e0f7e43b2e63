// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <vector>

#include "ledger/realised_gains.h"
#include "reports/workbook.h"

namespace velmora {

// The "Sales" sheet: the History tab's Sales table, one row per sale,
// amounts in the display currency as numbers rounded to the cent.
Sheet sales_sheet(const std::vector<SaleFigures>& sales);

}  // namespace velmora
