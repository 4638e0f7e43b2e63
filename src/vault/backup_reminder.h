// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <ctime>
#include <optional>
#include <string>

#include "files/data_files.h"

namespace velmora {

inline constexpr int kEncryptedBackupReminderDays = 30;

// "Last encrypted backup: never", or its local date and time.
std::string last_encrypted_backup_text(std::optional<std::time_t> last);

// The status note after 30 days without an encrypted backup (counted from
// watched_since when there never was one) and a change to the records since;
// none otherwise.
std::optional<std::string> encrypted_backup_reminder(std::optional<std::time_t> last, std::time_t watched_since,
                                                     std::optional<std::time_t> last_change, std::time_t now);

// When the user's records last changed: the newest modification of the
// collection, custom items and sales files; none when none exists.
std::optional<std::time_t> records_changed_at(const DataPaths& paths);

// The first moment the backups folder knows: its oldest collection
// backup's stamp (the first start); now when it has none.
std::time_t first_known_moment(const DataPaths& paths, std::time_t now);

}  // namespace velmora
