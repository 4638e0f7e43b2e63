// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <array>
#include <optional>
#include <string>
#include <vector>

namespace velmora {

// One row of a History table as it is shown.
struct TableRow {
    bool total = false;  // shown in bold
    bool muted = false;  // shown greyed: listed, but counted in no total
    // The record the row shows, for its menu: none for a total or a row
    // that cannot be changed from the table.
    std::optional<size_t> record;
    std::vector<std::string> cells;
    std::vector<std::string> notes;  // a tooltip per cell; empty or shorter when none
    // Per cell: a gain (+1, green), a loss (-1, red) or neither (0). Held in
    // the row: a table of 100,000 rows makes no allocation for them.
    std::array<signed char, 16> tones{};

    void set_tone(size_t column, double gain)
    {
        if (column < tones.size())
            tones[column] = gain < 0 ? -1 : gain >= 0 ? 1 : 0;  // not a number: neither
    }
};

// A History table: headings with a sentence each, and how many leading
// columns are names (read from the left).
struct TableContents {
    std::vector<std::string> columns;
    std::vector<std::string> tips;
    size_t name_columns = 1;
    static constexpr size_t kNoWideColumn = static_cast<size_t>(-1);
    size_t wide_column = 0;  // takes the width the others leave; kNoWideColumn: none
    std::vector<TableRow> rows;
};

}  // namespace velmora
