// SPDX-License-Identifier: GPL-3.0-or-later
#include "records/archive_file.h"

#include "files/data_files.h"

namespace velmora {

// Moves the daily archive between its file and memory: a load goes from file to records to a
// checked archive, and a save takes the same path back into one atomic write.
ArchiveLoad load_daily_archive(const std::string& path, const DayBounds& bounds)
{
    ArchiveLoad load;
    RecordList records;
    if (auto error = load_record_file(path, records)) {
        load.error = *error;
        return load;
    }
    std::string error;
    // The reader's error names the record but not the file, so the path is added below.
    if (auto archive = archive_from_records(records, error, bounds))
        load.archive = std::move(*archive);
    else
        load.error = error + ": '" + path + "'";
    return load;
}

FileResult save_daily_archive(const std::string& path, const DailyArchive& archive)
{
    return write_file_atomically(path, write_record_list(archive_records(archive)));
}

}  // namespace velmora
