// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <ctime>
#include <optional>
#include <map>
#include <set>
#include <string>

#include "files/data_files.h"

namespace velmora {

// Gives the items the ids 1, 2, ..., n in list order, in place.
void renumber_items(RecordList& items);

// Moves the item at source so that it ends at target's position (after the
// target item when moved down, before it when moved up), then renumbers.
void move_item(RecordList& items, size_t source, size_t target);

// A copy with the same keys in the same order, a new id and date_added, and
// no attachments.
JsonValue duplicate_record(const JsonValue& source, std::int64_t id, std::time_t now);

// Removes the item and renumbers the rest. Its attachment files are deleted
// when they lie inside their own folders; failures are ignored.
void delete_item(RecordList& items, size_t index, const DataPaths& paths);

// Whether the record names an invoice or a picture file.
bool has_attachment(const JsonValue& item);
// The paths of a holding's further pictures (obverse, reverse, certificate):
// each entry of its "images" list that names a file.
std::vector<std::string> pictures_of(const JsonValue& item);

// Deletes the record's invoice and picture files that lie inside their own
// folders and that no record in keep names (a holding, or the holding a
// sale keeps), nor named_elsewhere (the undo history); failures are ignored.
void delete_attachment_files(const JsonValue& item, const DataPaths& paths, const DataLists* keep = nullptr,
                             const std::set<std::string>* named_elsewhere = nullptr);

// Adds the attachment paths a record names: a holding's invoice and
// picture, or those of the holding a sale keeps.
void collect_attachments(const JsonValue& record, std::set<std::string>& into);
// Gives every record (and the holding a sale keeps) that names an attachment
// path in renamed its new name; whether any was renamed.
bool rename_attachments(RecordList& records, const std::map<std::string, std::string>& renamed);
// Every attachment path the holdings and the sales name.
std::set<std::string> attachments_named(const DataLists& lists);

// Whether the holding a sale keeps names this attachment path.
bool sale_names_attachment(const RecordList& sales, const std::string& path);
// Whether a holding or the holding of a sale names this attachment path.
bool attachment_in_use(const DataLists& lists, const std::string& path);

// Where a record taken from the list earlier stands now: at hint when it is
// still there, else the first record equal to it but for its id (the ids are
// renumbered when items are removed or moved). Nothing when it is gone.
std::optional<size_t> find_record(const RecordList& items, const JsonValue& record, size_t hint);

// The four sample holdings, with ids after the first_id - 1 items there are.
RecordList sample_items(std::int64_t first_id, std::time_t now);

}  // namespace velmora
