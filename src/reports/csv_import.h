// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <ctime>
#include <string>
#include <string_view>
#include <vector>

#include "json/json_value.h"

namespace velmora {

struct CsvImport {
    bool ok = false;
    RecordList records;  // every row converted, or none
    std::string error;   // "line 4, column Quantity: could not convert 'two' to a number"
    char delimiter = ',';  // what separated the cells: ',', ';' or a tab
    // Per record, the location its "Location" cell names ("" when none); empty
    // when the file has no such column.
    std::vector<std::string> location_names;
};

// Converts a CSV file of holdings into records, all or nothing. Columns are
// found by their exact header names; absent columns take their defaults.
// Cells are separated by commas, or by semicolons or tabs when only those
// make the header name a column. Rows with no text in any cell are skipped.
// Ids continue from first_id; currency and now fill the defaults and date_added.
CsvImport convert_csv_items(std::string_view text, std::int64_t first_id, const std::string& currency,
                            std::time_t now);

}  // namespace velmora
