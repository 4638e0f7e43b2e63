// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>

#include "json/json_value.h"

namespace velmora {

// An earlier version left a holding's dealer fee whole after a partial sale,
// so the fee was counted again by every later sale and by what was left.
// Each chain of sales of one holding (the holding each sale kept, matched by
// date_added, name and purchase_date, its pieces going down sale by sale to
// the holding left, or to a sale of all that was left) whose fee stayed the
// same throughout is mended: each later snapshot and the holding left carry
// the fee in proportion to their pieces. Only certain matches are mended: one
// holding at most per chain, pieces that add up, no other fee on the way.
// Returns how many chains were mended.
size_t mend_whole_fees(RecordList& items, RecordList& sales);

}  // namespace velmora
