// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "imports/import_mapping.h"

namespace velmora {

// A date as another tracker writes it, as "YYYY-MM-DD": year first
// (2024-03-05, 2024/3/5), or day and month first in the order given
// (05/03/2024, 5.3.2024); a number as a spreadsheet's day count (45356 is
// 2024-03-05). None when it is not a calendar day.
std::optional<std::string> import_date(std::string_view text, DateOrder order);

// The order a column's dates are written in: year first when every date
// is; day first when a first part passes 12, month first when a second does;
// Unknown when none tells (every day 12 or less) or both do.
DateOrder date_order_of(const std::vector<std::string_view>& dates);

}  // namespace velmora
