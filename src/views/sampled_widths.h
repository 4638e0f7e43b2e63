// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

class QTableView;

namespace velmora {

class LedgerTableModel;

// Sizes a table's columns from its headings, its first rows and every total
// row, so that a table of 100,000 rows is sized without shaping each cell
// (as fitting every column to its contents would). The wide column takes the
// width the others leave; the user may still drag any column wider. A table
// not on screen is sized when it is next shown, in the font it is shown in.
void size_columns_from_sample(QTableView* table, const LedgerTableModel& model);

}  // namespace velmora
