// SPDX-License-Identifier: GPL-3.0-or-later
#include "vault/backup_reminder.h"

#include <sys/stat.h>

#include "files/backup.h"
#include "files/local_time.h"

namespace velmora {

// Decides when to remind the user of an encrypted backup and words the note, working from moments
// in seconds. records_changed_at and first_known_moment read such moments from the data files and
// the backup names; the two text functions only use what they are given.
std::string last_encrypted_backup_text(std::optional<std::time_t> last)
{
    return "Last encrypted backup: " + (last ? format_local_time(*last, "%Y-%m-%d %H:%M") : std::string("never"));
}

std::optional<std::string> encrypted_backup_reminder(std::optional<std::time_t> last, std::time_t watched_since,
                                                     std::optional<std::time_t> last_change, std::time_t now)
{
    const std::time_t since = last.value_or(watched_since);
    // Division drops the started day: 29 days and 23 hours count as 29, which is still too early.
    const long days = static_cast<long>((now - since) / (24 * 60 * 60));
    // A change in the same second as the backup does not count as newer.
    if (days < kEncryptedBackupReminderDays || !last_change || *last_change <= since)
        return std::nullopt;
    const std::string how_long = last ? "No encrypted backup for " + std::to_string(days) + " days"
                                      : std::string("No encrypted backup yet");
    return "🔐 " + how_long + " and the collection has changed: File > 🔐 Export Encrypted Backup...";
}

std::optional<std::time_t> records_changed_at(const DataPaths& paths)
{
    std::optional<std::time_t> newest;
    for (const std::string& file : {paths.filename, paths.custom_items_file, paths.sales_file}) {
        struct stat info {};
        // A file that cannot be examined is passed over, so one missing file does not hide changes
        // in the others.
        if (::stat(file.c_str(), &info) == 0 && (!newest || info.st_mtime > *newest))
            newest = info.st_mtime;
    }
    return newest;
}

std::time_t first_known_moment(const DataPaths& paths, std::time_t now)
{
    const auto names = list_collection_backups(paths);
    if (!names || names->empty())
        return now;
    // "20240115_103000_bullion_collection.json": the oldest is listed last.
    const std::string& oldest = names->back();
    // The stamp takes 15 characters, and substr would throw if a start position lay past the end
    // of the name.
    if (oldest.size() < 15)
        return now;
    // The example name becomes "2024-01-15 10:30:00"; positions 8 and 15 are separators and are
    // skipped.
    const std::string stamp = oldest.substr(0, 4) + "-" + oldest.substr(4, 2) + "-" + oldest.substr(6, 2) + " " +
                              oldest.substr(9, 2) + ":" + oldest.substr(11, 2) + ":" + oldest.substr(13, 2);
    return moment_of_stamp(stamp).value_or(now);
}

}  // namespace velmora
