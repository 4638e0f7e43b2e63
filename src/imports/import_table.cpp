// SPDX-License-Identifier: GPL-3.0-or-later
#include "imports/import_table.h"

#include <algorithm>

#include "json/json_reader.h"

namespace velmora {

// Turns CSV text into headings and rows by trimming it from the front, then guessing the delimiter
// and letting read_records split what is left. The first record becomes the headings and the
// others the rows; any failure returns early with error set.
ImportTable read_import_csv(std::string_view text)
{
    ImportTable table;
    if (text.starts_with("\xEF\xBB\xBF"))
        text.remove_prefix(3);
    if (const size_t bad = first_invalid_utf8(text); bad != std::string_view::npos) {
        const auto line = 1 + std::count(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(bad), '\n');
        table.error = "line " + std::to_string(line) + ": the file is not UTF-8 text";
        return table;
    }
    // A tracker may begin its export with comment lines: they are not the headings.
    size_t skipped = 0;
    // Blank lines go too. The count is kept because the line numbers must be corrected for it
    // later.
    while (!text.empty() && (text.front() == '#' || text.front() == '\n' || text.front() == '\r')) {
        const size_t end = text.find('\n');
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
        ++skipped;
    }
    const std::string_view first = text.substr(0, text.find('\n'));
    char delimiter = ',';
    size_t most = 0;
    // Only a strictly higher count wins, so a tie goes to the earlier candidate, and a
    // single-column file keeps the comma.
    for (const char candidate : {',', ';', '\t'})
        if (const auto n = static_cast<size_t>(std::count(first.begin(), first.end(), candidate)); n > most) {
            most = n;
            delimiter = candidate;
        }
    std::vector<CsvRecord> records;
    if (auto error = read_records(text, delimiter, table.cells, records)) {
        table.error = *error;
        return table;
    }
    if (records.empty()) {
        table.error = "the file has no heading row";
        return table;
    }
    for (size_t c = 0; c < records.front().count; ++c)
        table.headings.emplace_back(table.cells.cell(records.front().first + c));
    for (CsvRecord& record : records)
        record.line += skipped;
    table.rows.assign(records.begin() + 1, records.end());
    return table;
}

}  // namespace velmora
