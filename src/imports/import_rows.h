// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <ctime>
#include <optional>
#include <string>
#include <vector>

#include "imports/import_mapping.h"
#include "imports/import_table.h"
#include "json/json_value.h"

namespace velmora {

// One row of the file as it would be stored, and why it cannot be, if so.
struct ImportRow {
    size_t line = 0;
    JsonValue record;      // the holding's keys in the data file's order (its id given when imported)
    std::string location;  // the storage location it names, "" for none
    std::vector<std::string> problems;  // "no weight", "unknown metal 'Rhodium'", "not a day: '31/02/2024'"
    std::optional<size_t> duplicate_of;  // the holding already held that it probably is
    bool importable() const { return problems.empty(); }
};

struct ImportPreview {
    std::vector<ImportRow> rows;
    // The date column's days could be day-first or month-first: the user says which.
    bool dates_ambiguous = false;
    // They could, and were read in the order the preset's tracker writes them.
    bool dates_assumed = false;
    DateOrder dates_read_as = DateOrder::Unknown;
    size_t importable = 0, duplicates = 0;
};

// Converts every row by the mapping: weights to grams of the piece (a fine
// weight with a purity divided by it, without one kept at purity 1.0), a
// line's price to a piece's, the currency from its column, else the
// options'; metals by name in any case ("gold", "Au", "XAU"); dates as
// import_date reads them, in the options' order or the one the column
// shows. Each row names its problems, and the holding it probably repeats:
// the same certificate number, or the same name, purchase day, pieces and
// price.
ImportPreview preview_import(const ImportTable& table, const ImportMapping& mapping, const RecordList& held,
                             std::time_t now);

// The rows chosen, ids from first_id on; names[k] is the k-th record's location ("" for none).
RecordList rows_to_import(const ImportPreview& preview, const std::vector<bool>& chosen, std::int64_t first_id,
                          std::vector<std::string>& names);

}  // namespace velmora
