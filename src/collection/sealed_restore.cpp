// SPDX-License-Identifier: GPL-3.0-or-later
// Putting an unsealed encrypted backup in place: the whole moment it holds.
#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

#include "collection/collection.h"
#include "store/backup.h"
#include "store/file_transaction.h"
#include "store/local_time.h"

namespace velmora {
namespace fs = std::filesystem;
namespace {

// Puts an attachment in its folder, by a rename from the unsealed folder (in
// the data folder, so no copy). A different file of that name is moved into
// the backups first: nothing the user had is lost.
std::optional<std::string> place_attachment(const std::string& from, const std::string& name,
                                            const DataPaths& paths, std::time_t moment)
{
    std::error_code ec;
    const fs::path target(name);
    fs::create_directories(target.parent_path(), ec);
    if (fs::exists(fs::symlink_status(target, ec))) {
        if (same_bytes(from, name))
            return std::nullopt;
        const fs::path aside = fs::path(paths.backup_dir) / target.parent_path() /
                               (format_local_time(moment, kFileStampPattern) + "_" + target.filename().string());
        fs::create_directories(aside.parent_path(), ec);
        if (::rename(name.c_str(), aside.c_str()) != 0)
            return "Cannot move '" + name + "' into the backups: " + std::strerror(errno);
    }
    if (::rename(from.c_str(), name.c_str()) == 0)
        return std::nullopt;
    if (CopyOutcome copied = copy_in_pieces(from, name, kPrivateFileMode); !copied.ok)
        return copied.error;
    return std::nullopt;
}

}  // namespace

std::optional<std::string> Collection::restore_unsealed(const std::string& folder,
                                                        const std::vector<std::string>& names, std::time_t moment)
{
    wait_for_reader();
    settle_load();
    writer_.wait();
    for (const std::string& file : paths_.data_files())
        if (unreadable_files.contains(file) && !held_in_backups(paths_, file))
            return file + " was not replaced: it could not be read at start and has no backup";
    const std::set<std::string> files(names.begin(), names.end());
    // The invoices and pictures first, so that no restored row names a missing file.
    for (const std::string& name : names) {
        if (name.find('/') == std::string::npos)
            continue;
        if (auto error = place_attachment(folder + "/" + name, name, paths_, moment))
            return error;
    }
    // The data files of that moment land together or not at all; a list the
    // moment had no file for was empty then.
    FileTransaction change(paths_.commit_file);
    for (const std::string& file : paths_.data_files()) {
        const FileResult staged = files.contains(file)
                                      ? change.stage_copy(folder + "/" + file, file, kPrivateFileMode)
                                      : change.stage(file, write_record_list(RecordList{}));
        if (!staged.ok)
            return staged.error;
    }
    for (const std::string& file : {paths_.daily_prices_file, paths_.settings_file}) {
        if (!files.contains(file))
            continue;
        if (FileResult staged = change.stage_copy(folder + "/" + file, file, kPrivateFileMode); !staged.ok)
            return staged.error;
    }
    if (FileResult committed = change.commit(); !committed.ok)
        return committed.error;
    return std::nullopt;
}

}  // namespace velmora
