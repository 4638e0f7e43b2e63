// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <sys/types.h>
#include <time.h>

namespace velmora {

struct FileResult {
    bool ok = true;
    std::string error;  // "what failed: why: 'path'", when not ok
};

// "what failed: why: 'path'", the form of every FileResult error.
std::string describe_file_error(const char* what, int error_number, const std::string& path);

struct ReadResult {
    bool ok = true;
    std::string content;
    std::string error;
    size_t size = 0;  // the file's size when opened
};

// A regular file opened for reading, closed with this object. The open
// does not block, so a FIFO in a data file's place cannot hang it, and
// anything but a regular file is refused (a device such as /dev/zero never
// ends).
class RegularFile {
public:
    explicit RegularFile(const std::string& path);
    ~RegularFile();
    RegularFile(const RegularFile&) = delete;
    RegularFile& operator=(const RegularFile&) = delete;

    bool ok() const { return fd_ >= 0; }
    int fd() const { return fd_; }
    size_t size() const { return size_; }  // when opened
    // Why it is not open: the open's errno, or 0 when it is not a regular file.
    int error() const { return error_; }

private:
    int fd_ = -1;
    size_t size_ = 0;
    int error_ = 0;
};

// Reads up to n bytes; fewer only at the file's end; -1 on a read error.
ssize_t read_fully(int fd, char* buffer, size_t n);

// Reads a regular file in pieces, handing each to piece until it returns
// false; anything else (a FIFO, a device, a folder) is refused without
// waiting on it. content stays empty.
ReadResult read_regular_file(const std::string& path, const std::function<bool(std::string_view)>& piece,
                             const std::function<void(size_t)>& sized = {});

// Reads a regular file whole, as read_regular_file reads it, into a text
// sized once for the file.
ReadResult read_whole_file(const std::string& path);

// Whether path is a regular file holding exactly these bytes; read in
// pieces, so a large file is never held twice.
bool file_holds(const std::string& path, std::string_view content);

// The same for a text made in pieces: produce hands each piece to the
// function it is given, which says whether to go on. Neither side is ever
// held whole.
bool file_holds_pieces(const std::string& path,
                       const std::function<bool(const std::function<bool(std::string_view)>&)>& produce);

// Whether two regular files hold the same bytes; both read in pieces.
bool same_bytes(const std::string& a, const std::string& b);


// What a person keeps in the data folder is theirs alone: files are made
// readable by the owner only, folders enterable by the owner only.
inline constexpr mode_t kPrivateFileMode = 0600;
inline constexpr mode_t kPrivateFolderMode = 0700;

// Who may read a file that a write creates: its owner only, or whoever the
// user's umask lets (an export the user saves where they chose).
enum class NewFile { Private, AsUmask };

// Replaces the file as a whole: the content goes to a temporary file in the
// same folder, is flushed to disk and then renamed over the target, so the
// target holds either its old or its new content, never a mix. A new file
// gets the permissions new_file says; a replaced one keeps its own, unless
// mode names the permissions to give it. A path that is a symbolic link
// stays one: the file it points to is replaced.
FileResult write_file_atomically(const std::string& path, std::string_view content,
                                 std::optional<mode_t> mode = std::nullopt, NewFile new_file = NewFile::Private);

// Told how many bytes of how many a copy has written; false cancels it.
using CopyProgress = std::function<bool(std::uint64_t copied, std::uint64_t total)>;

struct CopyOutcome {
    bool ok = true;
    bool cancelled = false;
    std::string error;  // when not ok and not cancelled
};

// Copies a regular file with its content, access and modification times
// into a temporary file beside the target, in pieces (never the whole file
// in memory), checks the copy against the original, again in pieces, and
// only then renames it to the target, replacing it when it exists. The copy
// gets the given permissions. A failure or a cancel leaves no partial copy.
CopyOutcome copy_in_pieces(const std::string& from, const std::string& to, mode_t mode,
                           const CopyProgress& progress = {});

// A file written whole and flushed under a temporary name beside the file
// it is to replace, for a change of several files that renames them all
// once every one is written.
struct StagedFile {
    std::string target;     // where its name leads, links followed
    std::string temporary;  // beside the target
};
struct Staged {
    FileResult result;
    StagedFile file;  // when result.ok
};

// What write_file_atomically writes, left under its temporary name; a new
// file is private, a replaced one keeps its permissions.
Staged stage_file(const std::string& path, std::string_view content);
// What copy_in_pieces copies, left under its temporary name.
Staged stage_copy(const std::string& from, const std::string& to, mode_t mode);

// Flushes a folder's entries (a rename in it) to disk.
void sync_folder(const std::string& folder);

// The file that writing to path replaces: path itself, or where its
// symbolic links lead.
std::string file_written_through(const std::string& path);

// A temporary file beside a target, for writers that want a path of their
// own: the file is renamed over the target by commit(), and removed when
// the object goes without a commit. The target is untouched until then.
class TempFileBeside {
public:
    explicit TempFileBeside(const std::string& target);
    ~TempFileBeside();
    TempFileBeside(const TempFileBeside&) = delete;
    TempFileBeside& operator=(const TempFileBeside&) = delete;

    bool ok() const { return error_.empty(); }
    const std::string& error() const { return error_; }
    const std::string& path() const { return path_; }
    FileResult commit();

private:
    std::string target_;
    std::string path_;
    std::string error_;
    bool committed_ = false;
};

// Which file stands at a path: another writer's replacement or edit of it
// changes at least one of these.
// The change time is the one no writer can set back: a write in place that
// restores the size and the modification time still moves it.
struct FileIdentity {
    bool exists = false;
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = 0;
    struct timespec modified {};
    struct timespec changed {};
    friend bool operator==(const FileIdentity& a, const FileIdentity& b)
    {
        return a.exists == b.exists && (!a.exists || (a.device == b.device && a.inode == b.inode && a.size == b.size &&
                                                      same_time(a.modified, b.modified) &&
                                                      same_time(a.changed, b.changed)));
    }
    static bool same_time(const struct timespec& a, const struct timespec& b)
    {
        return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec;
    }
};
// Links followed, as a write through the path would follow them.
FileIdentity identify_file(const std::string& path);

// Temporary files of write_file_atomically start with this, after a dot.
inline constexpr const char* kTemporarySuffix = ".part-";

// Whether a file name is one write_file_atomically gives its temporary
// files: a dot, the target's name, ".part-" and six letters or digits.
bool is_temporary_name(std::string_view name);

// Removes the regular files of that naming in a folder, which a process
// killed in the middle of a save leaves behind.
void remove_leftover_temporaries(const std::string& folder);

}  // namespace velmora
