// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace velmora {

// What one answer of the quotes service's chart endpoint says about a symbol.
struct ChartAnswer {
    bool ok = false;
    // The newest closing price; nothing when the answer has no rows or only
    // bars without a close yet.
    std::optional<double> last_close;
    std::string error;  // when not ok
};

// Reads a chart body: chart.error first, then chart.result[0]; the rows are
// timestamp[] with indicators.quote[0].close[].
ChartAnswer read_chart_answer(std::string_view body);

}  // namespace velmora
