// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "json/json_value.h"

namespace velmora {

// Why a recorded sale cannot be counted, as a sentence for its tooltip
// ("the pieces sold (-2) are not a whole number from 1 up"); none when it
// can. A sale from a hand-edited or foreign file is checked as the Record
// Sale dialog checks a new one: a calendar date, whole pieces no more than
// the holding had, a price and a fee from 0 to 1e12, a currency Velmora
// knows, and the holding it came from.
std::optional<std::string> sale_problem(const JsonValue& sale);

// A sale listed but counted in no figure.
// Whether a sale that cannot be counted can still be edited or deleted from
// the window: its pieces and the holding they came from are whole, only its
// day, amounts or currency are wrong (the edit's checks put those right).
bool sale_correctable(const JsonValue& sale);

struct UncountedSale {
    size_t record = 0;  // its place in the sales
    bool correctable = false;  // see sale_correctable
    std::string sale_date;  // as recorded, or "—"
    std::string item;
    std::string pieces;
    std::string reason;
};
std::vector<UncountedSale> uncounted_sales(const RecordList& sales);

// "2 sales could not be counted — see the History tab"; empty when all can.
std::string uncounted_sales_note(size_t count);

}  // namespace velmora
