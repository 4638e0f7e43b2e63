// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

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

// The daily closes of a chart body of many days, oldest first: each bar's day
// (its time moved by meta.gmtoffset, as a UTC date "YYYY-MM-DD") and its
// close, none where the answer has null.
struct ChartDays {
    bool ok = false;
    std::vector<std::pair<std::string, std::optional<double>>> days;
    std::string error;  // when not ok
};
ChartDays read_chart_days(std::string_view body);

}  // namespace velmora
