// SPDX-License-Identifier: GPL-3.0-or-later
#include "files/backup.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <string_view>

#include "files/file_io.h"
#include "files/local_time.h"

namespace velmora {

// Keeps private, time-stamped backups of the data files and unstamped ones of the attachments.
// create_backup finds a stamp that is free for the whole set, then back_up_files stores each file
// under it, sharing the bytes of the previous backup where nothing changed. back_up_attachments
// works separately, with attachment_places deciding which paths qualify and where they go. In the
// functions that return an optional error text, an empty result means success; in
// attachment_places and list_collection_backups it means there is no answer.
std::optional<std::string> copy_with_times(const std::string& from, const std::string& to)
{
    struct stat info {};
    if (::stat(from.c_str(), &info) != 0)
        return "Cannot read '" + from + "': " + std::strerror(errno);
    // Backups are private whatever the original allowed.
    const CopyOutcome copied = copy_in_pieces(from, to, static_cast<mode_t>(info.st_mode & kPrivateFileMode));
    if (!copied.ok)
        return copied.error;
    return std::nullopt;
}

std::string backup_name(std::time_t moment, const std::string& data_file)
{
    // The stamp comes first, largest unit to smallest, so comparing names of one data file as text
    // compares their times.
    return format_local_time(moment, kFileStampPattern) + "_" + data_file;
}

namespace {

// The newest backup of each data file name in the folder, by stamp.
std::map<std::string, std::string> newest_backups(const std::string& folder)
{
    namespace fs = std::filesystem;
    // 16 characters: the 15 of the stamp and the underscore after it. A name no longer than that
    // has no data file name left.
    const size_t stamp_length = std::string_view("20240115_103000_").size();
    std::map<std::string, std::string> newest;
    std::error_code ec;
    // An unreadable folder ends the loop at once and gives an empty map, so back_up_files then
    // finds nothing to compare with and copies every file in full.
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (name.size() <= stamp_length || is_temporary_name(name))
            continue;
        // A name seen for the first time starts as an empty string, which sorts below any real
        // name.
        std::string& held = newest[name.substr(stamp_length)];
        held = std::max(held, name);
    }
    return newest;
}

}  // namespace

std::time_t free_backup_stamp(const DataPaths& paths, std::time_t moment)
{
    namespace fs = std::filesystem;
    // A second backup within the same second takes the next free stamp, so
    // that neither replaces the other.
    const auto stamp_taken = [&paths](std::time_t at) {
        std::error_code ec;
        // One taken name rules out the stamp for the whole set, so the files of one backup share a
        // single stamp.
        for (const std::string& file : paths.backup_files())
            if (fs::exists(fs::symlink_status(fs::path(paths.backup_dir) /
                                                  backup_name(at, fs::path(file).filename().string()),
                                              ec)))
                return true;
        return false;
    };
    // With 103000 and 103001 taken, the backup is stamped 103002, slightly ahead of the clock.
    while (stamp_taken(moment))
        ++moment;
    return moment;
}

std::optional<std::string> back_up_files(const DataPaths& paths, std::time_t stamp,
                                         const std::vector<std::string>& files)
{
    namespace fs = std::filesystem;
    // Read before anything is written, so each file is compared with an earlier backup and not
    // with one from this run.
    const std::map<std::string, std::string> newest = newest_backups(paths.backup_dir);
    for (const std::string& file : files) {
        std::error_code ec;
        // A data file that does not exist is no error; it is left out of this backup.
        if (!fs::exists(file, ec))
            continue;
        const std::string name = fs::path(file).filename().string();
        const std::string target = (fs::path(paths.backup_dir) / backup_name(stamp, name)).string();
        if (const auto found = newest.find(name); found != newest.end()) {
            const std::string last = (fs::path(paths.backup_dir) / found->second).string();
            // Equal contents need no second copy. If the hard link cannot be made, as on a file
            // system without them, control falls through to the full copy below.
            if (same_bytes(file, last)) {
                // The archive is rebuilt from the network anyway: one copy of each state is plenty.
                if (file == paths.daily_prices_file)
                    continue;
                // Linked to the backup, never to the live file, which the next save replaces.
                if (::link(last.c_str(), target.c_str()) == 0)
                    continue;
            }
        }
        // The first failure ends the run, and files already stored under this stamp stay there.
        if (auto error = copy_with_times(file, target))
            return error;
    }
    return std::nullopt;
}

std::optional<std::string> create_backup(const DataPaths& paths, std::time_t moment)
{
    return back_up_files(paths, free_backup_stamp(paths, moment), paths.backup_files());
}

std::optional<std::pair<std::string, std::string>> attachment_places(const DataPaths& paths, const std::string& path)
{
    namespace fs = std::filesystem;
    // Normalizing works on the text alone, so "./invoices/a.pdf" matches the folder "invoices"
    // while "invoices/../a.pdf" does not.
    const fs::path named = fs::path(path).lexically_normal();
    const std::string name = named.filename().string();
    if (name.empty() || name == "." || name == ".." || is_temporary_name(name))
        return std::nullopt;
    // Only files directly in one of the two folders qualify. The pair holds the live path, then
    // the backup path. The folders must be relative, since joining an absolute one would discard
    // backup_dir.
    for (const std::string& folder : {paths.invoices_dir, paths.images_dir}) {
        if (named.parent_path() == fs::path(folder).lexically_normal())
            return std::pair{(fs::path(folder) / name).string(), (fs::path(paths.backup_dir) / folder / name).string()};
    }
    return std::nullopt;
}

namespace {

bool is_regular(const std::string& path)
{
    // lstat looks at the link itself, so a symbolic link is not taken for a regular file and its
    // target is not backed up.
    struct stat info {};
    return ::lstat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

std::optional<std::string> link_or_copy(const std::string& from, const std::string& to)
{
    // A link shares its bytes with the live attachment, so the backup keeps the old contents only
    // if attachments are replaced or deleted, never rewritten in place.
    if (::link(from.c_str(), to.c_str()) == 0)
        return std::nullopt;
    return copy_with_times(from, to);
}

}  // namespace

std::optional<std::string> back_up_attachments(const DataPaths& paths, const std::set<std::string>& named)
{
    namespace fs = std::filesystem;
    for (const std::string& path : named) {
        const auto places = attachment_places(paths, path);
        std::error_code ec;
        // An attachment already backed up is skipped by name without comparing contents, so the
        // first copy stays.
        if (!places || !is_regular(places->first) || fs::exists(fs::symlink_status(places->second, ec)))
            continue;
        const std::string kept = fs::path(places->second).parent_path().string();
        // mkdir makes one level only, so the backup folder must already exist. EEXIST is the
        // normal case after the first attachment.
        if (::mkdir(kept.c_str(), kPrivateFolderMode) != 0 && errno != EEXIST)
            return "Cannot create folder '" + kept + "': " + std::strerror(errno);
        if (auto error = link_or_copy(places->first, places->second))
            return error;
    }
    return std::nullopt;
}

std::optional<std::vector<std::string>> list_collection_backups(const DataPaths& paths)
{
    namespace fs = std::filesystem;
    std::error_code ec;
    fs::directory_iterator entries(paths.backup_dir, ec);
    // No result means the folder could not be read; an empty list means it holds no matching
    // backups.
    if (ec)
        return std::nullopt;
    const std::string suffix = "_" + fs::path(paths.filename).filename().string();
    std::vector<std::string> names;
    for (const auto& entry : entries) {
        const std::string name = entry.path().filename().string();
        if (name.ends_with(suffix))
            names.push_back(name);
    }
    // Sorting through reverse iterators puts the newest stamp first.
    std::sort(names.rbegin(), names.rend());
    return names;
}

}  // namespace velmora
