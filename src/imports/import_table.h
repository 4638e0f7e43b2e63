// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "reports/csv_table.h"

namespace velmora {

// Another tracker's file as a table of texts: its heading row and its rows,
// each knowing the line (or sheet row) it came from.
struct ImportTable {
    std::optional<std::string> error;  // why it could not be read
    std::vector<std::string> headings;
    CsvCells cells;
    std::vector<CsvRecord> rows;

    size_t row_count() const { return rows.size(); }
    // The cell of a row in a column; "" beyond the row's last cell.
    std::string_view cell(size_t row, size_t column) const
    {
        const CsvRecord& r = rows[row];
        return column < r.count ? cells.cell(r.first + column) : std::string_view();
    }
};

// A CSV text: a byte order mark and "# ..." lines before the headings are
// skipped; cells are separated by what the heading line has most of (",",
// ";" or a tab). Only UTF-8 text is read.
ImportTable read_import_csv(std::string_view text);

}  // namespace velmora
