// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "json/json_value.h"

namespace velmora {

// An earlier version left a holding's dealer fee whole after a partial sale,
// so the fee was counted again by every later sale and by what was left.
// Each chain of sales of one holding (the holding each sale kept, matched by
// date_added, name and purchase_date, its pieces going down sale by sale to
// the holding left, or to a sale of all that was left) whose fee stayed the
// same throughout is mended: each later snapshot and the holding left carry
// the fee in proportion to their pieces, so no piece's share is counted
// twice. A chain whose pieces do not add up (a sale that cannot be counted,
// a hand edit) is mended all the same and named as unsure; two holdings alike
// are left alone and named, since which one the sales came from is unknown.
struct FeeMend {
    size_t mended = 0;
    std::vector<std::string> unsure;  // the names of the holdings to check, with why
};
FeeMend mend_whole_fees(RecordList& items, RecordList& sales);

}  // namespace velmora
