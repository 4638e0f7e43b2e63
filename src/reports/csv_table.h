// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace velmora {

// Every cell of a file in one block of text: a hundred thousand rows are
// not a million small strings.
struct CsvCells {
    std::string text;
    std::vector<std::pair<size_t, size_t>> spans;  // offset and length in text

    std::string_view cell(size_t index) const { return {text.data() + spans[index].first, spans[index].second}; }
};

struct CsvRecord {
    size_t line = 0;  // where the record starts in the file
    size_t first = 0;  // its first cell in CsvCells
    size_t count = 0;
};

// Reads every record of a CSV text with libcsv, cells as written (spaces
// kept); a record whose cells are all empty (the ",,,,,,," a spreadsheet
// leaves) counts as a blank line and is left out. The failure, naming its
// line, if any.
std::optional<std::string> read_records(std::string_view text, char delimiter, CsvCells& cells,
                                        std::vector<CsvRecord>& records);

}  // namespace velmora
