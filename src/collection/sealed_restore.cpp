// SPDX-License-Identifier: GPL-3.0-or-later
// Putting an unsealed encrypted backup in place: the whole moment it holds.
#include <map>

#include "collection/collection.h"
#include "files/backup.h"
#include "files/file_transaction.h"
#include "records/restored_attachments.h"

namespace velmora {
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
    // The data files of that moment and the attachments they name land
    // together or not at all; a list the moment had no file for was empty then.
    FileTransaction change(paths_.commit_file);
    std::map<std::string, std::string> unsealed;
    for (const std::string& name : names)
        if (name.find('/') != std::string::npos)
            unsealed[name] = folder + "/" + name;
    const RestoredAttachments attachments = stage_restored_attachments(change, paths_, unsealed, moment);
    if (attachments.error)
        return attachments.error;
    // Only the holdings and the sales name attachments; the other lists are copied as they are.
    const std::map<std::string, std::string> none;
    for (const std::string& file : paths_.data_files()) {
        const bool names_attachments = file == paths_.filename || file == paths_.sales_file;
        const FileResult staged =
            files.contains(file) ? stage_restored_file(change, folder + "/" + file, file, kPrivateFileMode,
                                                       names_attachments ? attachments.renamed : none)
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
