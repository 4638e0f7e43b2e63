// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <optional>
#include <string>

#include "records/daily_archive.h"
#include "files/file_io.h"

namespace velmora {

struct ArchiveLoad {
    DailyArchive archive = empty_archive();
    // Why the file could not be read; the archive is then empty. Nothing
    // when it was read or does not exist.
    std::optional<std::string> error;
};

// Reads the daily archive file leniently: whatever is wrong with it leaves an
// empty archive and a description, never a half-read one.
// Days after the last bound, and beyond kMaxArchiveDays a series, are left out.
ArchiveLoad load_daily_archive(const std::string& path, const DayBounds& bounds = {});

// Replaces the file as a whole with the archive in its file form.
FileResult save_daily_archive(const std::string& path, const DailyArchive& archive);

}  // namespace velmora
