// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <array>
#include <string>
#include <vector>

#include "imports/import_rows.h"

namespace velmora {

// The columns of the import's preview after its check box.
inline constexpr std::array<const char*, 11> kImportPreviewColumns = {
    "Line", "Problems", "Item Name", "Metal", "Pieces", "Weight (g)", "Purity", "Price per Piece", "Currency",
    "Bought", "Location"};

// What a row's cell says: its problems, or the holding it probably repeats,
// then the record's values as they would be stored.
std::string import_preview_cell(const ImportRow& row, size_t column, const RecordList& held);

// "1204 rows: 1190 to import, 10 with problems (left out), 4 probably held already."
std::string import_summary(const ImportPreview& preview, const std::vector<bool>& chosen);

// The rows a new preview starts with chosen: those without problems and
// not already held.
std::vector<bool> first_choice(const ImportPreview& preview);

}  // namespace velmora
