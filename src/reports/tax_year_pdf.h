// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <optional>
#include <string>

#include "reports/tax_year_report.h"

namespace velmora {

// The disposal report as a PDF for an accountant: the first page names the
// tax year, its rate basis and method, and gives the totals; then every
// disposal with the purchases it used, on landscape A4 pages saying "Page x
// of y". Written whole or not at all; the failure's description, if any.
std::optional<std::string> write_tax_year_pdf(const TaxYearReport& report, const std::string& path);

}  // namespace velmora
