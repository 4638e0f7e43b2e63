// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <ctime>
#include <map>
#include <optional>
#include <set>
#include <string>

#include "files/data_files.h"
#include "files/file_transaction.h"

namespace velmora {

// The attachments a restore brings back with its moment, staged into the
// same change as the data files so that both land together. A file missing
// from its place comes back under its own name; where that name now holds
// other bytes, the file in place stays (it is the moment before's) and the
// moment's file comes back under a fresh name, which its records are then
// given (renamed). Nothing in place is ever replaced.
struct RestoredAttachments {
    std::map<std::string, std::string> renamed;  // the moment's name -> the name it comes back under
    std::optional<std::string> error;
};

// sources: each attachment name the moment uses -> the file holding its
// bytes then. A name outside the attachment folders, or a source that is not
// a plain file, is passed over.
RestoredAttachments stage_restored_attachments(FileTransaction& change, const DataPaths& paths,
                                               const std::map<std::string, std::string>& sources, std::time_t moment);

// Stages a data file of the moment from its copy: the copy's own bytes, or,
// when an attachment it names came back under another name, its records
// with that name.
FileResult stage_restored_file(FileTransaction& change, const std::string& from, const std::string& target, mode_t mode,
                               const std::map<std::string, std::string>& renamed);

}  // namespace velmora
