// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <optional>
#include <set>
#include <string>

#include "files/data_files.h"

namespace velmora {

// What restoring one collection backup brings back: the collection, and the
// sales file backed up at the same moment when there is one, so that the
// holdings and what was sold of them come from one moment.
struct RestorePlan {
    std::string collection_backup;           // path
    std::optional<std::string> sales_backup;  // path, when that moment kept one
    size_t sales_then = 0;                    // records in it
    std::optional<std::string> problem;       // why the set cannot be restored
    std::set<std::string> attachments;        // the files its records name
};

// collection_backup is the path of a collection backup in the backups folder.
RestorePlan plan_restore(const DataPaths& paths, const std::string& collection_backup);

// The question before a restore, naming what will come back.
std::string restore_question(const std::string& name, const RestorePlan& plan, size_t sales_now);

}  // namespace velmora
