// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "present/history_inputs.h"

namespace velmora {

// Where the live prices came from, as the summary names them.
struct LiveBasis {
    std::string time;     // "14:04:00"; empty before the first price cycle
    std::string sources;  // "quotes service" or "quotes service and spot price service"
};

// Every total the screens show, each with its figure and its terms, so that
// any two can be reconciled: value at live prices (Portfolio tab), value at
// the newest daily close and cost as paid (History tab, valuation report),
// cost at today's rates (Portfolio tab), realised gains, market and insured
// value (valuation report). Lines indented as the Portfolio Summary's.
std::vector<std::string> figures_and_terms(const HistoryInputs& in, const LiveBasis& live);

}  // namespace velmora
