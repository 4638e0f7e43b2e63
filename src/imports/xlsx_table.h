// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>

#include "imports/import_table.h"

namespace velmora {

// The bounds of what an XLSX package may make the reader do: a larger or
// deeper one is refused, never read in part.
inline constexpr size_t kMostXlsxEntries = 10'000;
inline constexpr size_t kMostXlsxPartBytes = 256u * 1024 * 1024;  // a sheet or the shared strings, unpacked
inline constexpr size_t kMostXlsxRows = 1'100'000;
inline constexpr size_t kMostXlsxColumns = 16'384;
inline constexpr int kMostXlsxDepth = 32;

// The first sheet of a workbook: its first row the headings, each row after
// it with its sheet row number. Cells as text: shared and inline strings,
// numbers as written (a date is the day number a spreadsheet keeps). No
// document type or entity is ever read.
ImportTable read_import_xlsx(const std::string& path);

}  // namespace velmora
