// SPDX-License-Identifier: GPL-3.0-or-later
#include "store/file_io.h"

#include <functional>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <filesystem>

namespace velmora {
namespace {

// Reads, compares, copies and replaces whole files through POSIX calls. New content goes to a
// temporary file beside the target, is flushed and closed, and only then renamed over it, so a
// failure before the rename leaves the old file in place. Replacement carries these steps for the
// writers and copiers: write, finish, then replace, or keep when the caller renames later. Reading
// goes through RegularFile, which refuses anything but a regular file.
std::string describe(const char* what, int error_number, const std::string& path)
{
    return std::string(what) + ": " + std::strerror(error_number) + ": '" + path + "'";
}

// write() may take fewer bytes than offered, so the remainder is offered again. On false, errno
// still holds the cause for the caller's message.
bool write_all(int fd, std::string_view content)
{
    const char* p = content.data();
    size_t left = content.size();
    while (left > 0) {
        const ssize_t n = ::write(fd, p, left);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        p += n;
        left -= static_cast<size_t>(n);
    }
    return true;
}

// The umask can only be read by setting it, so it is set to 0 and put straight back. A umask of
// 022 gives 0644.
mode_t default_create_mode()
{
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666 & ~mask;
}

}  // namespace

// A rename changes the folder, so the folder has to be flushed too for the new name to survive a
// power loss. This is best effort: a failure is not reported.
void sync_folder(const std::string& folder)
{
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

namespace {

// The temporary file a whole-file write goes to, beside the file it replaces
// (where that file's links lead); renamed over it by replace(), removed when
// it goes without. Failures are described with the path asked for.
class Replacement {
public:
    explicit Replacement(const std::string& path) : path_(path), target_(file_written_through(path))
    {
        namespace fs = std::filesystem;
        const fs::path target(target_);
        folder_ = target.has_parent_path() ? target.parent_path().string() : std::string(".");
        // Sharing the target's folder keeps both names on one file system, which rename() needs.
        // For "a.json" the template is ".a.json.part-XXXXXX", and mkstemp writes the final
        // characters into temp_ itself.
        temp_ = (fs::path(folder_) / ("." + target.filename().string() + kTemporarySuffix + "XXXXXX")).string();
        fd_ = ::mkstemp(temp_.data());
        if (fd_ < 0)
            error_ = describe("Cannot create a file beside", errno, path_);
        // Kept apart from fd_, which finish() resets, so the destructor still removes a file that
        // was closed but never renamed.
        created_ = fd_ >= 0;
    }
    ~Replacement()
    {
        if (fd_ >= 0)
            ::close(fd_);
        if (created_ && !replaced_)
            ::unlink(temp_.c_str());
    }
    Replacement(const Replacement&) = delete;
    Replacement& operator=(const Replacement&) = delete;

    bool ok() const { return error_.empty(); }
    const std::string& error() const { return error_; }
    int fd() const { return fd_; }
    const std::string& temp() const { return temp_; }
    const std::string& target() const { return target_; }

    // Describes the failure of the last call, with errno as it left it.
    bool fail(const char* what)
    {
        error_ = describe(what, errno, path_);
        return false;
    }
    // Gives the file its permissions, flushes it to disk and closes it.
    bool finish(mode_t mode)
    {
        // mkstemp creates the file for its owner only, so the wanted permissions must be set
        // explicitly; fchmod is not narrowed by the umask.
        if (::fchmod(fd_, mode) != 0)
            return fail("Cannot set permissions of");
        if (::fsync(fd_) != 0)
            return fail("Cannot flush");
        // fd_ is cleared before the close, so the destructor cannot close the same number again,
        // even when close() reports an error.
        const int fd = fd_;
        fd_ = -1;
        return ::close(fd) == 0 || fail("Cannot write");
    }
    bool replace()
    {
        if (::rename(temp_.c_str(), target_.c_str()) != 0)
            return fail("Cannot replace");
        replaced_ = true;
        sync_folder(folder_);
        return true;
    }
    // The finished file stays under its temporary name for a caller that
    // renames it later (a change of several files).
    StagedFile keep()
    {
        // Nothing has been renamed yet; the flag only stops the destructor from deleting the file,
        // which now belongs to the caller.
        replaced_ = true;
        return {target_, temp_};
    }

private:
    std::string path_;
    std::string target_;
    std::string folder_;
    std::string temp_;
    std::string error_;
    int fd_ = -1;
    bool created_ = false;
    bool replaced_ = false;
};

}  // namespace

RegularFile::RegularFile(const std::string& path)
{
    // O_NONBLOCK keeps the open from hanging on a FIFO that has no writer; the file type is
    // checked only afterwards.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        error_ = errno;
        return;
    }
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        return;
    }
    fd_ = fd;
    size_ = static_cast<size_t>(info.st_size);
}

RegularFile::~RegularFile()
{
    if (fd_ >= 0)
        ::close(fd_);
}

// A count below n means the file ended early, and -1 means a read error, so callers compare the
// result with n.
ssize_t read_fully(int fd, char* buffer, size_t n)
{
    size_t got = 0;
    while (got < n) {
        const ssize_t r = ::read(fd, buffer + got, n - got);
        if (r < 0 && errno == EINTR)
            continue;
        if (r < 0)
            return -1;
        if (r == 0)
            break;
        got += static_cast<size_t>(r);
    }
    return static_cast<ssize_t>(got);
}

// Hands over the file in pieces of at most 64 KiB, after telling sized the length found at
// opening. A piece callback that returns false stops the read but leaves ok true, so the caller
// must remember for itself why it stopped.
ReadResult read_regular_file(const std::string& path, const std::function<bool(std::string_view)>& piece,
                             const std::function<void(size_t)>& sized)
{
    ReadResult result;
    const RegularFile file(path);
    if (!file.ok()) {
        result.ok = false;
        result.error = file.error() ? describe("Cannot open", file.error(), path) : "Not a regular file: '" + path + "'";
        return result;
    }
    result.size = file.size();
    if (sized)
        sized(result.size);
    char buffer[1 << 16];
    for (;;) {
        const ssize_t n = ::read(file.fd(), buffer, sizeof buffer);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            result.ok = false;
            result.error = describe("Cannot read", errno, path);
            break;
        }
        if (n == 0 || !piece(std::string_view(buffer, static_cast<size_t>(n))))
            break;
    }
    return result;
}

ReadResult read_whole_file(const std::string& path)
{
    std::string content;
    // One allocation of the file's size: growing by doubling would copy a
    // large file several times and touch twice its memory.
    ReadResult result = read_regular_file(
        path,
        [&content](std::string_view piece) {
            content.append(piece);
            return true;
        },
        [&content](size_t size) { content.reserve(size); });
    // After a read error the part read so far is handed over as well, so ok has to be checked
    // before the content is used.
    result.content = std::move(content);
    return result;
}

// produce must pass on a false from the callback it is given: its return value is the only sign
// that a piece differed.
bool file_holds_pieces(const std::string& path,
                       const std::function<bool(const std::function<bool(std::string_view)>&)>& produce)
{
    const RegularFile file(path);
    if (!file.ok())
        return false;
    char buffer[1 << 16];
    // Each piece against the file's next bytes, a buffer at a time, however long the piece.
    const bool same = produce([&](std::string_view piece) {
        while (!piece.empty()) {
            const size_t n = std::min(piece.size(), sizeof buffer);
            if (read_fully(file.fd(), buffer, n) != static_cast<ssize_t>(n) ||
                piece.substr(0, n) != std::string_view(buffer, n))
                return false;
            piece.remove_prefix(n);
        }
        return true;
    });
    return same && read_fully(file.fd(), buffer, 1) == 0;  // nothing after the text
}

bool file_holds(const std::string& path, std::string_view content)
{
    return file_holds_pieces(path, [content](const std::function<bool(std::string_view)>& piece) {
        return piece(content);
    });
}

// Reads a in pieces and takes equally many bytes from b for each, so neither file is held in
// memory whole.
bool same_bytes(const std::string& a, const std::string& b)
{
    const RegularFile other(b);
    if (!other.ok())
        return false;
    bool same = true;
    size_t at = 0;
    std::string theirs;
    const ReadResult read = read_regular_file(a, [&](std::string_view piece) {
        theirs.resize(piece.size());
        same = read_fully(other.fd(), theirs.data(), piece.size()) == static_cast<ssize_t>(piece.size()) &&
               std::string_view(theirs) == piece;
        at += piece.size();
        return same;
    });
    char extra = 0;
    // Catches a longer b: with 3 bytes in a and 5 in b, the first 3 may match, but one more byte
    // can still be read.
    const bool other_ended = same && read_fully(other.fd(), &extra, 1) == 0;
    return read.ok && same && other_ended && other.size() == at;
}

namespace {

// Copies into the replacement's temporary file and checks the copy; the
// caller gives it its name.
CopyOutcome copy_into(const std::string& from, Replacement& copy, mode_t mode, const CopyProgress& progress)
{
    CopyOutcome outcome;
    auto failed = [&outcome](std::string error) {
        outcome.ok = false;
        outcome.error = std::move(error);
        return outcome;
    };
    // Times are read first: reading the file to copy it may move its access time.
    struct stat info {};
    if (::stat(from.c_str(), &info) != 0)
        return failed(describe("Cannot read", errno, from));
    if (!copy.ok())
        return failed(copy.error());

    const auto total = static_cast<std::uint64_t>(info.st_size);
    std::uint64_t copied = 0;
    const ReadResult read = read_regular_file(from, [&](std::string_view piece) {
        if (!write_all(copy.fd(), piece))
            return copy.fail("Cannot write");
        copied += piece.size();
        outcome.cancelled = progress && !progress(copied, total);
        return !outcome.cancelled;
    });
    // A cancel ends the read with read.ok still true, so it is tested first; otherwise a partial
    // copy would go on to be finished.
    if (outcome.cancelled) {
        outcome.ok = false;
        return outcome;
    }
    if (!read.ok)
        return failed(read.error);
    // A failed write also stops the read without a read error; copy.ok() is what brings it to
    // light.
    if (!copy.ok() || !copy.finish(mode))
        return failed(copy.error());
    // The copy gets the name only once it is known to be whole.
    if (!same_bytes(from, copy.temp()))
        return failed("The copy of '" + from + "' in '" + copy.target() + "' does not match it");
    // Set last, because writing moves the modification time and the comparison's reading may move
    // the access time.
    const struct timespec times[2] = {info.st_atim, info.st_mtim};
    if (::utimensat(AT_FDCWD, copy.temp().c_str(), times, 0) != 0) {
        copy.fail("Cannot set the times of");
        return failed(copy.error());
    }
    return outcome;
}

}  // namespace

// When the copy fails or is cancelled, the target is untouched and the destructor of copy removes
// the temporary file.
CopyOutcome copy_in_pieces(const std::string& from, const std::string& to, mode_t mode, const CopyProgress& progress)
{
    Replacement copy(to);
    CopyOutcome outcome = copy_into(from, copy, mode, progress);
    if (outcome.ok && !copy.replace())
        return {false, false, copy.error()};
    return outcome;
}

// Ends before the rename: the target keeps its old content, and the caller receives both names to
// complete or discard the change.
Staged stage_copy(const std::string& from, const std::string& to, mode_t mode)
{
    Replacement copy(to);
    const CopyOutcome outcome = copy_into(from, copy, mode, {});
    if (!outcome.ok)
        return {{false, outcome.error}, {}};
    return {{}, copy.keep()};
}

Staged stage_file(const std::string& path, std::string_view content)
{
    Replacement file(path);
    if (file.ok()) {
        struct stat old_info {};
        const bool exists = ::stat(file.target().c_str(), &old_info) == 0;
        // The mask drops the file type bits and keeps the permissions, so new content takes over
        // those of the file it will replace.
        const mode_t mode = exists ? (old_info.st_mode & 07777) : kPrivateFileMode;
        // A folder in the way would fail only at the rename, after other files of the change were replaced.
        if (exists && S_ISDIR(old_info.st_mode)) {
            // The stat call succeeded, so errno says nothing useful here; it is set by hand
            // because fail() builds its message from it.
            errno = EISDIR;
            file.fail("Cannot replace");
        } else if (!write_all(file.fd(), content))
            file.fail("Cannot write");
        else if (file.finish(mode))
            return {{}, file.keep()};
    }
    return {{false, file.error()}, {}};
}

std::string file_written_through(const std::string& path)
{
    namespace fs = std::filesystem;
    // A data file kept elsewhere through a link stays a link: its target is
    // what gets replaced. Links of links are followed a bounded number of times.
    fs::path target(path);
    // A cycle such as a to b to a never reaches a plain file, so the count ends the loop and the
    // path reached by then is used. A path that does not exist is no link and comes back
    // unchanged.
    for (int hop = 0; hop < 40; ++hop) {
        std::error_code ec;
        if (!fs::is_symlink(fs::symlink_status(target, ec)))
            break;
        const fs::path next = fs::read_symlink(target, ec);
        if (ec)
            break;
        // A relative link counts from the folder that holds it: /data/x pointing to ../y becomes
        // /data/../y.
        target = next.is_absolute() ? next : target.parent_path() / next;
    }
    return target.string();
}

FileResult write_file_atomically(const std::string& path, std::string_view content, std::optional<mode_t> mode,
                                 NewFile new_file)
{
    Replacement file(path);
    if (file.ok()) {
        struct stat old_info {};
        // A mode given by the caller wins, then the existing file's permissions, and new_file
        // matters only when there is no file yet. This is settled before the rename, while the old
        // file can still be asked.
        if (!mode)
            mode = ::stat(file.target().c_str(), &old_info) == 0 ? (old_info.st_mode & 07777)
                   : new_file == NewFile::Private                   ? kPrivateFileMode
                                                                    : default_create_mode();
        if (!write_all(file.fd(), content))
            file.fail("Cannot write");
        else if (file.finish(*mode))
            file.replace();
    }
    return file.ok() ? FileResult{} : FileResult{false, file.error()};
}

// Creates the file and closes it at once: this reserves a unique name, which the writer then opens
// by path.
TempFileBeside::TempFileBeside(const std::string& target) : target_(target)
{
    namespace fs = std::filesystem;
    const fs::path t(target);
    const fs::path folder = t.has_parent_path() ? t.parent_path() : fs::path(".");
    // The extension stays last: some writers choose their format by it.
    path_ = (folder / ("." + t.stem().string() + kTemporarySuffix + "XXXXXX" + t.extension().string())).string();
    // mkstemps must know how many characters follow the X's: for "report.xlsx" the template is
    // ".report.part-XXXXXX.xlsx" and the length is 5.
    const int fd = ::mkstemps(path_.data(), static_cast<int>(t.extension().string().size()));
    if (fd < 0) {
        error_ = describe("Cannot create a file beside", errno, target);
        // An empty path tells the destructor that there is no file to remove.
        path_.clear();
        return;
    }
    ::fchmod(fd, default_create_mode());
    ::close(fd);
}

TempFileBeside::~TempFileBeside()
{
    if (!committed_ && !path_.empty())
        ::unlink(path_.c_str());
}

// Only renames, so the writer must have finished with the file before this call. If the rename
// fails, committed_ stays false and the destructor still removes the temporary file.
FileResult TempFileBeside::commit()
{
    FileResult result;
    if (!ok()) {
        result.ok = false;
        result.error = error_;
        return result;
    }
    if (::rename(path_.c_str(), target_.c_str()) != 0) {
        result.ok = false;
        result.error = describe("Cannot replace", errno, target_);
        return result;
    }
    committed_ = true;
    return result;
}

// stat follows links, so a link yields the identity of the file it leads to. A path that cannot be
// examined yields a default FileIdentity.
FileIdentity identify_file(const std::string& path)
{
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0)
        return {};
    return {true, info.st_dev, info.st_ino, info.st_size, info.st_mtim};
}

// Matches the names Replacement makes: a dot, at least one character, the suffix and six letters
// or digits, as in ".a.part-Ab12Cd". Names from TempFileBeside that end in an extension do not
// match.
bool is_temporary_name(std::string_view name)
{
    constexpr size_t random_length = 6;
    const std::string_view suffix = kTemporarySuffix;
    if (name.size() < 2 + suffix.size() + random_length || name.front() != '.')
        return false;
    const std::string_view random = name.substr(name.size() - random_length);
    const bool random_ok = std::all_of(random.begin(), random.end(),
                                       [](char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0; });
    return random_ok && name.substr(name.size() - random_length - suffix.size(), suffix.size()) == suffix;
}

// A leftover looks the same as a file still being written or staged, so this must run while no
// such change is under way in the folder.
void remove_leftover_temporaries(const std::string& folder)
{
    namespace fs = std::filesystem;
    std::error_code ec;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        std::error_code type_error;
        // is_regular_file follows links, so links are ruled out separately.
        if (is_temporary_name(it->path().filename().string()) && it->is_regular_file(type_error) && !it->is_symlink(type_error))
            ::unlink(it->path().c_str());
    }
}

}  // namespace velmora
