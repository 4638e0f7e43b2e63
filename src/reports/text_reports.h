// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <ctime>
#include <string>

#include "reports/report_common.h"
#include "records/money_format.h"

namespace velmora {

// The text report file, every line ended by line_end.
std::string text_report(const ReportInputs& in, std::time_t now, const char* line_end);

// The text of the "Portfolio Summary" box, its amounts in the given form.
std::string portfolio_summary_text(const ReportInputs& in, const MoneyFormat& money);

}  // namespace velmora
