// SPDX-License-Identifier: GPL-3.0-or-later
// Data files that could not be read: left in place until their list is
// changed, then kept beside the data before a save replaces them.
#include <unistd.h>

#include <ctime>
#include <filesystem>

#include "collection/collection.h"
#include "files/backup.h"
#include "files/local_time.h"

namespace velmora {

void Collection::note_change_of_file(const std::string& file)
{
    if (files_not_read.contains(file))
        changed_while_not_read_.insert(file);
}

void Collection::note_change_of(const Change& change)
{
    if (change.items)
        note_change_of_file(paths_.filename);
    if (change.custom_items)
        note_change_of_file(paths_.custom_items_file);
    if (change.sales)
        note_change_of_file(paths_.sales_file);
    if (change.locations)
        note_change_of_file(paths_.locations_file);
}

std::set<std::string> Collection::untouched() const
{
    std::set<std::string> files = unreadable_files;
    for (const auto& [file, reason] : files_not_read)
        if (!changed_while_not_read_.contains(file))
            files.insert(file);
    return files;
}

void Collection::keep_unread_files_aside()
{
    namespace fs = std::filesystem;
    for (auto it = files_not_read.begin(); it != files_not_read.end();) {
        const std::string& file = it->first;
        if (!changed_while_not_read_.contains(file) || unreadable_files.contains(file)) {
            ++it;
            continue;
        }
        std::error_code ec;
        if (fs::exists(file, ec)) {
            const std::string kept = file + ".unreadable-" + format_local_time(std::time(nullptr), kFileStampPattern);
            // A link costs no space; where links fail, a copy.
            const bool linked = ::link(file.c_str(), kept.c_str()) == 0;
            if (!linked && copy_with_times(file, kept)) {
                ++it;  // not kept: not replaced either
                continue;
            }
            // The link moved the file's change time; it is still the file read.
            if (linked)
                writer_.accept_as_read(file);
            kept_aside_.push_back(file + " could not be read when Velmora started. Before this change replaced it, "
                                         "it was kept beside the data as " + kept + " (a copy is in the backups "
                                         "folder too).");
        }
        mark_unsaved(file == paths_.filename, file == paths_.custom_items_file, file == paths_.sales_file,
                     file == paths_.locations_file);
        changed_while_not_read_.erase(file);
        it = files_not_read.erase(it);
    }
}

std::vector<std::string> Collection::take_kept_aside() { return std::exchange(kept_aside_, {}); }

}  // namespace velmora
