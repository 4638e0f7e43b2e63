// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <ctime>
#include <string>
#include <vector>

#include "reports/report_common.h"

namespace velmora {

// One cell: a number (integer or real, as stored) or a text.
struct SheetCell {
    bool is_number = false;
    Number number;
    std::string text;

    static SheetCell of_number(Number n) { return {true, n, {}}; }
    static SheetCell of_text(std::string t) { return {false, {}, std::move(t)}; }
};

struct Sheet {
    std::string name;
    std::vector<std::string> headings;
    std::vector<std::vector<SheetCell>> rows;
};

// The "Bullion Collection" and "Summary" sheets. Fails when an item lacks a
// key the collection sheet needs.
struct WorkbookContents {
    bool ok = false;
    std::string error;
    std::vector<Sheet> sheets;
};
WorkbookContents workbook_contents(const ReportInputs& in, std::time_t now);

// Writes the sheets as an XLSX workbook at path, bold headings and
// sensible column widths. Returns the failure's description, if any.
std::optional<std::string> write_workbook(const std::vector<Sheet>& sheets, const std::string& path);

}  // namespace velmora
