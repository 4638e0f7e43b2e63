// SPDX-License-Identifier: GPL-3.0-or-later
#include "records/restored_attachments.h"

#include <sys/stat.h>

#include <filesystem>

#include "files/backup.h"
#include "records/collection_ops.h"
#include "files/local_time.h"

namespace velmora {
namespace {

namespace fs = std::filesystem;

// Stages the files of a past moment into a pending change without replacing attachments already in
// place. Attachments go first: each is skipped if its bytes are already there, staged under its
// own name if the place is free, or given a fresh name otherwise. The resulting map of renamed
// files is then needed to stage the data files, so that their records point at the names the
// attachments really get.
bool is_plain_file(const std::string& path, struct stat& info)
{
    // lstat does not follow links, so a link is not a plain file even when its target is one.
    return ::lstat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

// Whether the file in place is the moment's: the same file (a backup's
// link), or the same bytes.
bool holds_same(const std::string& place, const struct stat& in_place, const std::string& source,
                const struct stat& then)
{
    if (in_place.st_dev == then.st_dev && in_place.st_ino == then.st_ino)
        return true;
    // Sizes are compared first, so files of different length are told apart without reading them.
    return in_place.st_size == then.st_size && same_bytes(place, source);
}

// A name in the same folder that nothing uses and the moment does not
// name: "invoice_1_a_restored_20240115_103000.pdf", "-2" and on after it.
std::string fresh_name(const std::string& place, std::time_t moment, const std::set<std::string>& taken)
{
    const fs::path path(place);
    const std::string extension = path.has_stem() ? path.extension().string() : std::string();
    const std::string stem =
        (path.parent_path() / (path.stem().string() + "_restored_" + format_local_time(moment, kFileStampPattern)))
            .string();
    std::string name = stem + extension;
    std::error_code ec;
    // symlink_status makes a dangling link count as a name in use. If the first name is used, the
    // next tries end in "-2", "-3" and so on before the extension.
    for (int n = 2; taken.contains(name) || fs::exists(fs::symlink_status(name, ec)); ++n)
        name = stem + "-" + std::to_string(n) + extension;
    return name;
}

}  // namespace

RestoredAttachments stage_restored_attachments(FileTransaction& change, const DataPaths& paths,
                                               const std::map<std::string, std::string>& sources, std::time_t moment)
{
    RestoredAttachments restored;
    // Holds all the moment's names before the first fresh one is picked, so a pick cannot equal a
    // name whose turn comes later.
    std::set<std::string> taken;
    for (const auto& [name, source] : sources)
        taken.insert(name);
    for (const auto& [name, source] : sources) {
        const auto places = attachment_places(paths, name);
        struct stat then {};
        if (!places || !is_plain_file(source, then))
            continue;
        const std::string& place = places->first;
        std::string target = place;
        struct stat in_place {};
        if (::lstat(place.c_str(), &in_place) == 0) {
            // Anything else at the place, such as a link or a folder, also stays and sends the
            // restored file to a fresh name.
            if (S_ISREG(in_place.st_mode) && holds_same(place, in_place, source, then))
                continue;
            target = fresh_name(place, moment, taken);
            // Kept as taken because the file is only staged, so a look at the disk need not show
            // it to the next pick.
            taken.insert(target);
            restored.renamed[name] = target;
        }
        // The mask can only take permission bits away from the source's mode, never add any.
        if (FileResult staged = change.stage_copy(source, target, static_cast<mode_t>(then.st_mode & kPrivateFileMode));
            !staged.ok) {
            // Stops at the first failure with earlier copies already staged, so the caller must
            // check error before going on with the change.
            restored.error = staged.error;
            return restored;
        }
    }
    return restored;
}

FileResult stage_restored_file(FileTransaction& change, const std::string& from, const std::string& target, mode_t mode,
                               const std::map<std::string, std::string>& renamed)
{
    // With nothing renamed the copy is not parsed at all, so its content cannot make this step
    // fail.
    if (!renamed.empty()) {
        RecordList records;
        if (auto error = load_record_file(from, records))
            return {false, "Cannot read '" + from + "': " + *error};
        // Written anew only where a record names a renamed file: the copy's bytes otherwise.
        if (rename_attachments(records, renamed))
            return change.stage(target, write_record_list(records));
    }
    return change.stage_copy(from, target, mode);
}

}  // namespace velmora
