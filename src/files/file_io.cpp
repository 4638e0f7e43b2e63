// SPDX-License-Identifier: GPL-3.0-or-later
#include "files/file_io.h"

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

mode_t default_create_mode()
{
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666 & ~mask;
}

}  // namespace

std::string describe_file_error(const char* what, int error_number, const std::string& path)
{
    return std::string(what) + ": " + std::strerror(error_number) + ": '" + path + "'";
}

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
        temp_ = (fs::path(folder_) / ("." + target.filename().string() + kTemporarySuffix + "XXXXXX")).string();
        fd_ = ::mkstemp(temp_.data());
        if (fd_ < 0)
            error_ = describe_file_error("Cannot create a file beside", errno, path_);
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
        error_ = describe_file_error(what, errno, path_);
        return false;
    }
    // Gives the file its permissions, flushes it to disk and closes it.
    bool finish(mode_t mode)
    {
        if (::fchmod(fd_, mode) != 0)
            return fail("Cannot set permissions of");
        if (::fsync(fd_) != 0)
            return fail("Cannot flush");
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
        return failed(describe_file_error("Cannot read", errno, from));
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
    if (outcome.cancelled) {
        outcome.ok = false;
        return outcome;
    }
    if (!read.ok)
        return failed(read.error);
    if (!copy.ok() || !copy.finish(mode))
        return failed(copy.error());
    // The copy gets the name only once it is known to be whole.
    if (!same_bytes(from, copy.temp()))
        return failed("The copy of '" + from + "' in '" + copy.target() + "' does not match it");
    const struct timespec times[2] = {info.st_atim, info.st_mtim};
    if (::utimensat(AT_FDCWD, copy.temp().c_str(), times, 0) != 0) {
        copy.fail("Cannot set the times of");
        return failed(copy.error());
    }
    return outcome;
}

}  // namespace

CopyOutcome copy_in_pieces(const std::string& from, const std::string& to, mode_t mode, const CopyProgress& progress)
{
    Replacement copy(to);
    CopyOutcome outcome = copy_into(from, copy, mode, progress);
    if (outcome.ok && !copy.replace())
        return {false, false, copy.error()};
    return outcome;
}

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
        const mode_t mode = exists ? (old_info.st_mode & 07777) : kPrivateFileMode;
        // A folder in the way would fail only at the rename, after other files of the change were replaced.
        if (exists && S_ISDIR(old_info.st_mode)) {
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
    for (int hop = 0; hop < 40; ++hop) {
        std::error_code ec;
        if (!fs::is_symlink(fs::symlink_status(target, ec)))
            break;
        const fs::path next = fs::read_symlink(target, ec);
        if (ec)
            break;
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

TempFileBeside::TempFileBeside(const std::string& target) : target_(target)
{
    namespace fs = std::filesystem;
    const fs::path t(target);
    const fs::path folder = t.has_parent_path() ? t.parent_path() : fs::path(".");
    // The extension stays last: some writers choose their format by it.
    path_ = (folder / ("." + t.stem().string() + kTemporarySuffix + "XXXXXX" + t.extension().string())).string();
    const int fd = ::mkstemps(path_.data(), static_cast<int>(t.extension().string().size()));
    if (fd < 0) {
        error_ = describe_file_error("Cannot create a file beside", errno, target);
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
        result.error = describe_file_error("Cannot replace", errno, target_);
        return result;
    }
    committed_ = true;
    return result;
}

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

void remove_leftover_temporaries(const std::string& folder)
{
    namespace fs = std::filesystem;
    std::error_code ec;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        std::error_code type_error;
        if (is_temporary_name(it->path().filename().string()) && it->is_regular_file(type_error) && !it->is_symlink(type_error))
            ::unlink(it->path().c_str());
    }
}

}  // namespace velmora
