// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <sys/stat.h>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "files/file_io.h"

namespace velmora {

// The steps of a commit, in order, for the test seam that ends the process
// at each of them.
enum class CommitStep {
    Staging,        // before each file is written beside its target
    Journal,        // before the commit record is written
    Rename,         // before each staged file takes its target's place
    JournalRemove,  // before the commit record goes
    Done,           // after it went
};

// Called at every step of every commit; a test ends the process there.
using CommitStepHook = std::function<void(CommitStep)>;
void set_commit_step_hook(CommitStepHook hook);

// A change of several files that lands whole or not at all. Each file is
// written and flushed beside its target; then a commit record naming every
// replacement (with its size and digest) is written and flushed; then the
// renames; then the record goes. A start that finds the record finishes or
// undoes the change (recover_interrupted_commit).
class FileTransaction {
public:
    explicit FileTransaction(std::string journal_path);
    // Staged files not committed are removed.
    ~FileTransaction();
    FileTransaction(const FileTransaction&) = delete;
    FileTransaction& operator=(const FileTransaction&) = delete;

    // The file's new content; a failure leaves the targets as they are.
    FileResult stage(const std::string& path, std::string_view content);
    // The same, with the content's bytes_digest worked out already.
    FileResult stage(const std::string& path, std::string_view content, std::uint64_t digest);
    // A copy of another file (a backup) with its times, in pieces.
    FileResult stage_copy(const std::string& from, const std::string& path, mode_t mode);
    bool empty() const { return staged_.empty(); }
    // The target another program changed since it was read, if any.
    using ChangedElsewhere = std::function<std::optional<std::string>()>;
    // Whether the file a change displaced from the target is the one last
    // read or written there.
    using WasOurs = std::function<bool(const std::string& target, const struct stat& displaced)>;
    // Puts every staged file in its target's place as one change. check,
    // when given, is asked once every file is staged and again just before
    // the first rename: a target it names makes the change land not at all.
    // A single file with was_ours is exchanged with its target, where the
    // file system can, and the displaced file looked at: another program's,
    // put there in the very moment before, is put back and the change refused.
    FileResult commit(const ChangedElsewhere& check = {}, const WasOurs& was_ours = {});
    // The target the check named when the commit was refused; empty otherwise.
    const std::string& changed_elsewhere() const { return changed_elsewhere_; }
    // The inode of the n-th staged file, which its target has once renamed.
    ino_t staged_inode(size_t n) const { return n < staged_.size() ? staged_[n].inode : 0; }

private:
    struct Entry {
        StagedFile file;
        std::uint64_t size = 0;
        std::uint64_t digest = 0;
        ino_t inode = 0;
    };
    bool refused_by(const ChangedElsewhere& check);
    FileResult add(Staged staged, std::optional<std::string_view> content, std::optional<std::uint64_t> digest = {});

    std::string journal_;
    std::vector<Entry> staged_;
    bool committed_ = false;
    std::string changed_elsewhere_;
};

// A 64-bit FNV-1a digest (by words) of bytes in memory, as the commit record keeps it.
std::uint64_t bytes_digest(std::string_view bytes);

// The same digest of a file's bytes, read in pieces; false when it
// cannot be read.
bool file_digest(const std::string& path, std::uint64_t& size, std::uint64_t& digest);

struct Recovery {
    enum class Outcome { Nothing, RolledForward, RolledBack, SetAside } outcome = Outcome::Nothing;
    std::string note;  // one line for standard output, when something was done
};

// Finishes a commit the process was ended in: when every file the record
// names is either staged whole or already in place, the rest are renamed
// (rolled forward); otherwise the staged files go and the old files stand.
// Only records naming the given data files, or files directly in the given
// attachment folders (which a restore brings in), are acted on; any other
// record is removed and nothing it names is touched. A record no save could
// have written (more than kMostRecordBytes, more data files than there are,
// or not a file at all) is never read whole nor obeyed: it is renamed aside
// as "{record}.unreadable-{stamp}" and nothing it names is touched.
inline constexpr size_t kMostRecordBytes = 4 * 1024 * 1024;
Recovery recover_interrupted_commit(const std::string& journal_path, const std::vector<std::string>& data_files,
                                    const std::vector<std::string>& attachment_folders = {});

}  // namespace velmora
