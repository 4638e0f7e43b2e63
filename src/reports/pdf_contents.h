// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <array>
#include <ctime>
#include <string>
#include <vector>

#include "reports/report_common.h"

namespace velmora {

// What the PDF report says: the summary lines (the first shown bold) and the
// item table with its header row.
struct PdfContents {
    bool ok = false;
    std::string error;
    std::string title = "Bullion Collection Report";
    std::vector<std::string> summary_lines;
    std::array<std::string, 8> headings;
    std::vector<std::array<std::string, 8>> rows;
};

PdfContents pdf_contents(const ReportInputs& in, std::time_t now);

// A name longer than 30 characters, cut to 30 and "...".
std::string shortened_name(const std::string& name);

}  // namespace velmora
