// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <vector>

#include "present/location_totals.h"
#include "present/table_contents.h"
#include "records/money_format.h"

namespace velmora {

// The History tab's By Location table: a row per location (and one for the
// holdings no location names), then the whole collection. Fine weight is
// given per metal held ("1.000 oz Au, 2.5 lb Cu"); a location whose insured
// value passes its limit says by how much. With names masked, locations
// read "Location 1", "Location 2".
TableContents location_table(const std::vector<LocationTotal>& totals, const MoneyFormat& money, bool mask_names);

}  // namespace velmora
