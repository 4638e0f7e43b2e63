// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <ctime>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "files/data_files.h"
#include "files/file_io.h"
#include "vault/sealed_stream.h"

namespace velmora {

// One file of an encrypted backup: its name inside the backup (relative to
// the data folder, "/" between folders) and where it is read from.
struct SealedMember {
    std::string name;
    std::string path;
};

// What an encrypted backup of the data folder holds: the data files, the
// daily archive and settings.json when they exist, and every attachment the
// records name that lies inside the attachment folders.
std::vector<SealedMember> data_folder_members(const DataPaths& paths, const DataLists& lists);

// "velmora-backup-20261216_173000.vmbk" for that local moment.
std::string sealed_backup_name(std::time_t moment);

// Whether a member's name may be written below the data folder: a data
// file's own name, or a file name directly inside the invoice or picture
// folder (not empty, ".", ".." nor further down); never absolute.
bool member_name_acceptable(std::string_view name, const DataPaths& paths);

struct SealOutcome {
    bool ok = false;
    bool cancelled = false;
    SealFault fault = SealFault::None;  // why an unseal failed
    std::string error;
    std::vector<std::string> names;  // what an unseal wrote, in order
};

// Writes the members into target through a temporary file beside it,
// renamed only once complete and flushed; a failure or a cancel leaves no
// file. progress hears bytes of members read of their total.
SealOutcome write_sealed_backup(const std::string& target, const std::vector<SealedMember>& members,
                                std::string_view passphrase, const KdfParams& kdf, const CopyProgress& progress = {});

// Decrypts and checks a whole encrypted backup into folder (which must be
// empty): every chunk, the final one, every member's size and name. Files
// are only created, never followed or replaced. progress hears sealed bytes
// read of the file's size. On failure the caller removes the folder.
SealOutcome unseal_backup(const std::string& source, std::string_view passphrase, const std::string& folder,
                          const DataPaths& paths, const CopyProgress& progress = {});

// Removes a folder and everything below it, links never followed.
void remove_tree(const std::string& folder);

// A new private folder in the data folder to unseal into (so that its files
// are renamed into place, never copied twice); none when it cannot be made.
std::optional<std::string> make_unsealing_folder();
// Removes what an unsealing cut off by a crash left in the data folder.
void remove_leftover_unsealed_folders();

}  // namespace velmora
