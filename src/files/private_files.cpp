// SPDX-License-Identifier: GPL-3.0-or-later
#include "files/private_files.h"

#include <sys/stat.h>

#include <filesystem>

namespace velmora {
namespace {

// Takes group and other permissions off the data files and folders and counts what changed.
// make_data_private passes each path to tighten, which reports true only for a mode it really
// changed, and tightened_note words the two counts.
constexpr mode_t kOthers = 077;

// Tightens one path if it is a regular file or folder that others may use.
bool tighten(const std::string& path, bool folder)
{
    struct stat info {};
    // lstat describes a link itself, so a link is neither kind and stops here; chmod would follow
    // it.
    if (::lstat(path.c_str(), &info) != 0 || (folder ? !S_ISDIR(info.st_mode) : !S_ISREG(info.st_mode)) ||
        (info.st_mode & kOthers) == 0)
        return false;
    // 07777 drops the file type bits and keeps the permissions: 0644 becomes 0600, 0755 becomes
    // 0700.
    return ::chmod(path.c_str(), info.st_mode & 07777 & ~kOthers) == 0;
}

std::string counted(size_t n, const char* one, const char* many)
{
    return std::to_string(n) + " " + (n == 1 ? one : many);
}

}  // namespace

Tightened make_data_private(const DataPaths& paths, const std::string& lock_file)
{
    namespace fs = std::filesystem;
    Tightened done;
    std::vector<std::string> files = paths.backup_files();
    files.push_back(paths.settings_file);
    files.push_back(lock_file);
    for (const std::string& file : files)
        done.files += tighten(file, false) ? 1 : 0;
    for (const std::string& folder : {paths.backup_dir, paths.invoices_dir, paths.images_dir}) {
        done.folders += tighten(folder, true) ? 1 : 0;
        std::error_code ec;
        // A folder that cannot be opened sets ec and is passed over; subfolders fail the regular
        // file test.
        for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec))
            done.files += tighten(it->path().string(), false) ? 1 : 0;
    }
    return done;
}

std::string tightened_note(const Tightened& tightened)
{
    if (tightened.files == 0 && tightened.folders == 0)
        return {};
    std::string what;
    if (tightened.files > 0)
        what = counted(tightened.files, "file", "files");
    if (tightened.folders > 0)
        what += (what.empty() ? "" : " and ") + counted(tightened.folders, "folder", "folders");
    return "🔒 " + what + " made readable by you only";
}

}  // namespace velmora
