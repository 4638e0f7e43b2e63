// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <ctime>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "files/data_files.h"

namespace velmora {

// Copies a regular file with its content, modification and access times and
// its owner's permission bits, replacing the destination as a whole when it
// exists once the copy is known to be the same; in pieces, never the whole
// file in memory.
std::optional<std::string> copy_with_times(const std::string& from, const std::string& to);

// Name of a backup copy of one data file taken at a moment.
std::string backup_name(std::time_t moment, const std::string& data_file);

// Copies each existing data file and the daily archive into the backups
// folder under the moment's stamp. Stops at the first failed copy and
// returns its description. A data file that holds the bytes of its newest
// backup costs no space: its backup is a hard link to that one (a copy
// where links cannot be made); an unchanged daily archive is not backed up
// again at all.
std::optional<std::string> create_backup(const DataPaths& paths, std::time_t moment);

// The same in parts: the stamp a backup at moment takes (the next free one
// within the second), then the files given, each under that stamp.
std::time_t free_backup_stamp(const DataPaths& paths, std::time_t moment);
std::optional<std::string> back_up_files(const DataPaths& paths, std::time_t stamp,
                                         const std::vector<std::string>& files);

// Where the backups keep an attachment: its place in its folder, and the
// same name inside the backups folder. Nothing for a path outside the
// attachment folders.
std::optional<std::pair<std::string, std::string>> attachment_places(const DataPaths& paths, const std::string& path);

// Backups keep the attachment files their records name in folders of their
// own (backups/invoices, backups/item_images), one hard link per file name
// (a copy where links fail): no space taken, and a restore can bring an
// invoice back with its row. Paths outside the attachment folders are passed
// over. The first failure's description, if any.
std::optional<std::string> back_up_attachments(const DataPaths& paths, const std::set<std::string>& named);

// Names of the collection backups in the backups folder, newest first;
// nothing when the folder cannot be listed.
std::optional<std::vector<std::string>> list_collection_backups(const DataPaths& paths);

}  // namespace velmora
