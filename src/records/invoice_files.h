// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <optional>
#include <set>
#include <string>
#include <vector>

#include "json/json_value.h"

namespace velmora {

// One row of the Invoice Manager: an item whose invoice file exists.
struct InvoiceRow {
    std::string id;         // as the item stores it
    std::string name;
    std::string file;       // base name of the invoice path
    std::string size;       // "0.5 KB"
    std::string modified;   // "%Y-%m-%d %H:%M" of the file
};

// The invoices of the collection whose files exist, in collection order.
std::vector<InvoiceRow> invoice_rows(const RecordList& items);

// Bytes as kilobytes with one decimal: "0.1 KB".
std::string kilobytes_text(std::uintmax_t bytes);

// Removes the top-level entries of the invoices folder that no item's
// invoice names, nor the holding a sale keeps, nor also_named (the undo
// history's records); returns how many were removed, or nothing when the
// folder cannot be listed.
std::optional<int> remove_orphaned_invoices(const RecordList& items, const std::string& invoices_dir,
                                            const RecordList& sales = {}, const std::set<std::string>& also_named = {});
// The same for any attachment folder and the record key that names its files.
std::optional<int> remove_orphaned_files(const RecordList& items, const std::string& folder, const char* key,
                                         const RecordList& sales, const std::set<std::string>& also_named);

}  // namespace velmora
