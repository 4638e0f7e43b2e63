// SPDX-License-Identifier: GPL-3.0-or-later
#include "vault/sealed_backup.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <set>

#include "files/attachments.h"
#include "records/collection_ops.h"
#include "files/local_time.h"
#include "vault/byte_order.h"

namespace velmora {
namespace fs = std::filesystem;
namespace {

// Packs the data files and attachments into one sealed file and unpacks such a file into a folder.
// data_folder_members picks the files, and write_sealed_backup streams each as a mark, a record
// and its bytes, closing with an end mark and the member count. unseal_backup reads the same
// layout back, so both directions must change together. member_name_acceptable decides on both
// sides which names may occur. Failures and cancels travel up in the SealOutcome; where a reader
// or writer call failed, the caller fetches the error from that object.
constexpr char kMemberMark = 'M';
constexpr char kEndMark = 'E';
// Also caps the length field read from a backup, before memory for the name is set aside.
constexpr size_t kLongestName = 4096;
constexpr size_t kPiece = 64 * 1024;
// make_unsealing_folder and remove_leftover_unsealed_folders must agree on this prefix, or
// leftovers are not found.
constexpr const char* kUnsealedPrefix = ".velmora-unsealed-";

bool is_regular(const std::string& path)
{
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

// Serves the progress display alone: a file that cannot be examined adds nothing here, and
// seal_member reports it later.
std::uint64_t total_size(const std::vector<SealedMember>& members)
{
    std::uint64_t total = 0;
    for (const SealedMember& member : members) {
        struct stat info {};
        if (::stat(member.path.c_str(), &info) == 0)
            total += static_cast<std::uint64_t>(info.st_size);
    }
    return total;
}

// Streams one member: its record, then its bytes in pieces.
bool seal_member(SealWriter& writer, const SealedMember& member, std::vector<char>& piece, std::uint64_t& done,
                 std::uint64_t total, const CopyProgress& progress, SealOutcome& outcome)
{
    RegularFile file(member.path);
    if (!file.ok()) {
        outcome.error = describe_file_error("Cannot read", file.error() ? file.error() : EINVAL, member.path);
        return false;
    }
    struct stat info {};
    ::fstat(file.fd(), &info);
    // The record is the mark, name length (4 bytes), name, size (8), seconds (8) and nanoseconds
    // (4): 35 bytes for a ten-letter name. unseal_member reads the fields in this order.
    std::string record(1, kMemberMark);
    put_le(record, member.name.size(), 4);
    record += member.name;
    put_le(record, file.size(), 8);
    put_le(record, static_cast<std::uint64_t>(info.st_mtim.tv_sec), 8);
    put_le(record, static_cast<std::uint64_t>(info.st_mtim.tv_nsec), 4);
    // outcome.error stays empty here; write_sealed_backup fills it from the writer.
    if (!writer.write(record))
        return false;
    // The size is already in the record, so exactly that many bytes must follow. Bytes added to
    // the file meanwhile are left out, and a file that shrank ends the backup.
    std::uint64_t left = file.size();
    while (left > 0) {
        const ssize_t got = read_fully(file.fd(), piece.data(), std::min<std::uint64_t>(left, piece.size()));
        if (got <= 0) {
            outcome.error = got < 0 ? describe_file_error("Cannot read", errno, member.path)
                                    : "'" + member.path + "' became shorter while it was read";
            return false;
        }
        if (!writer.write({piece.data(), static_cast<size_t>(got)}))
            return false;
        left -= static_cast<std::uint64_t>(got);
        done += static_cast<std::uint64_t>(got);
        if (progress && !progress(done, total)) {
            outcome.cancelled = true;
            return false;
        }
    }
    return true;
}

// Creates the folders above a member's file inside the unsealing folder.
bool make_parents(const std::string& folder, std::string_view name, std::string& error)
{
    // The last part of the name is the file itself and is not created: for "images/a.jpg" the loop
    // makes only "images".
    std::string at = folder;
    size_t start = 0;
    for (size_t slash = name.find('/'); slash != std::string_view::npos; slash = name.find('/', start)) {
        at += "/" + std::string(name.substr(start, slash - start));
        start = slash + 1;
        struct stat info {};
        // lstat looks at a symbolic link itself, so a link standing where a folder belongs is
        // refused, not followed.
        if (::lstat(at.c_str(), &info) == 0) {
            if (!S_ISDIR(info.st_mode)) {
                error = "'" + at + "' is not a folder";
                return false;
            }
            continue;
        }
        if (::mkdir(at.c_str(), kPrivateFolderMode) != 0) {
            error = describe_file_error("Cannot create folder", errno, at);
            return false;
        }
    }
    return true;
}

// Reads one member's record and bytes into the folder.
bool unseal_member(SealReader& reader, const std::string& folder, const DataPaths& paths, std::set<std::string>& seen,
                   std::vector<char>& piece, std::uint64_t file_size, const CopyProgress& progress, SealOutcome& outcome)
{
    char length_bytes[4];
    // A failed read leaves outcome untouched; unseal_backup then takes fault and message from the
    // reader.
    if (!reader.read(length_bytes, sizeof length_bytes))
        return false;
    const std::uint64_t length = get_le(length_bytes, 4);
    // The length comes from the file, so it is checked before a string of that size is allocated.
    if (length == 0 || length > kLongestName) {
        outcome.fault = SealFault::WrongOrDamaged;
        outcome.error = "A file name in the backup is empty or too long.";
        return false;
    }
    std::string name(length, '\0');
    // Holds size (8 bytes), seconds (8) and nanoseconds (4), as seal_member wrote them.
    char sizes[20];
    if (!reader.read(name.data(), name.size()) || !reader.read(sizes, sizeof sizes))
        return false;
    // The name is checked before any folder or file is made from it. insert().second is false for
    // a repeated name, so each member can occur once.
    if (!member_name_acceptable(name, paths) || !seen.insert(name).second) {
        outcome.fault = SealFault::WrongOrDamaged;
        outcome.error = "The backup names a file Velmora will not write: '" + name + "'.";
        return false;
    }
    std::uint64_t left = get_le(sizes, 8);
    // futimens takes access time first, then modification time; both get the recorded modification
    // time. The remainder keeps nanoseconds below one second, as futimens requires.
    const struct timespec times[2] = {
        {static_cast<time_t>(get_le(sizes + 8, 8)), static_cast<long>(get_le(sizes + 16, 4) % 1000000000)},
        {static_cast<time_t>(get_le(sizes + 8, 8)), static_cast<long>(get_le(sizes + 16, 4) % 1000000000)}};
    if (!make_parents(folder, name, outcome.error)) {
        outcome.fault = SealFault::Io;
        return false;
    }
    const std::string path = folder + "/" + name;
    // O_EXCL makes the call fail if the path already exists, so unsealing does not overwrite a
    // file in the folder.
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, kPrivateFileMode);
    if (fd < 0) {
        outcome.fault = SealFault::Io;
        outcome.error = describe_file_error("Cannot create", errno, path);
        return false;
    }
    bool ok = true;
    while (ok && left > 0) {
        // Stops at the member's end, since the next byte is a mark: 150000 bytes are read as
        // 65536, 65536 and 18928.
        const size_t take = static_cast<size_t>(std::min<std::uint64_t>(left, piece.size()));
        if (!reader.read(piece.data(), take)) {
            ok = false;
            break;
        }
        if (!write_all(fd, piece.data(), take)) {
            outcome.fault = SealFault::Io;
            outcome.error = describe_file_error("Cannot write", errno, path);
            ok = false;
            break;
        }
        left -= take;
        // Progress is measured in bytes consumed from the sealed file, not in bytes written out.
        if (progress && !progress(reader.consumed(), file_size)) {
            outcome.cancelled = true;
            ok = false;
        }
    }
    // The times are set after the last write, which would otherwise change the modification time
    // again.
    if (ok && (::futimens(fd, times) != 0 || ::fsync(fd) != 0)) {
        outcome.fault = SealFault::Io;
        outcome.error = describe_file_error("Cannot write", errno, path);
        ok = false;
    }
    ::close(fd);
    // Only complete files are listed. One cut short stays on disk until the folder is removed.
    if (ok)
        outcome.names.push_back(name);
    return ok;
}

}  // namespace

std::vector<SealedMember> data_folder_members(const DataPaths& paths, const DataLists& lists)
{
    std::vector<SealedMember> members;
    std::vector<std::string> files = paths.backup_files();
    files.push_back(paths.settings_file);
    // Files that do not exist are left out, so a backup may hold fewer than the full set.
    for (const std::string& file : files)
        if (is_regular(file))
            members.push_back({file, file});
    for (const std::string& named : attachments_named(lists)) {
        // Normalising turns "images/./a.jpg" into "images/a.jpg", the one-slash form that
        // member_name_acceptable expects.
        const std::string name = fs::path(named).lexically_normal().generic_string();
        // A name without a slash could match a data file already added above; unseal_member would
        // refuse the repeat.
        if (!member_name_acceptable(name, paths) || name.find('/') == std::string::npos || !is_regular(name))
            continue;
        if (!is_inside_folder(name, paths.invoices_dir) && !is_inside_folder(name, paths.images_dir))
            continue;
        members.push_back({name, name});
    }
    return members;
}

std::string sealed_backup_name(std::time_t moment)
{
    return "velmora-backup-" + format_local_time(moment, kFileStampPattern) + ".vmbk";
}

// A name passes if it equals one of the known data files or is a single file directly in the
// invoices or images folder. With an images folder called "images", "images/a.jpg" passes, while
// "images/sub/a.jpg", "images/.." and "other/a.jpg" do not.
bool member_name_acceptable(std::string_view name, const DataPaths& paths)
{
    // A zero byte would end the path early in the system calls, so the file opened would not be
    // the name checked.
    if (name.empty() || name.size() > kLongestName || name.find('\0') != std::string_view::npos)
        return false;
    const size_t slash = name.find('/');
    if (slash == std::string_view::npos) {
        std::vector<std::string> files = paths.backup_files();
        files.push_back(paths.settings_file);
        for (const std::string& file : files)
            if (name == file)
                return true;
        return false;
    }
    const std::string_view folder = name.substr(0, slash);
    if (folder != paths.invoices_dir && folder != paths.images_dir)
        return false;
    // Attachments live directly in their folder.
    const std::string_view file = name.substr(slash + 1);
    return !file.empty() && file != "." && file != ".." && file.find('/') == std::string_view::npos;
}

SealOutcome write_sealed_backup(const std::string& target, const std::vector<SealedMember>& members,
                                std::string_view passphrase, const KdfParams& kdf, const CopyProgress& progress)
{
    SealOutcome outcome;
    // The sealed bytes go to a temporary file, and commit() is reached only once the end mark,
    // finish() and fsync have all succeeded.
    TempFileBeside temporary(target);
    if (!temporary.ok()) {
        outcome.error = temporary.error();
        return outcome;
    }
    const int fd = ::open(temporary.path().c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC);
    // Sealed or not, it lists what someone owns: the owner's alone.
    if (fd < 0 || ::fchmod(fd, kPrivateFileMode) != 0) {
        if (fd >= 0)
            ::close(fd);
        outcome.error = describe_file_error("Cannot write", errno, temporary.path());
        return outcome;
    }
    bool ok = true;
    {
        // The inner block ends the writer's life before fsync and close, so its error must be
        // copied out inside it.
        SealWriter writer(fd, passphrase, kdf);
        std::vector<char> piece(kPiece);
        const std::uint64_t total = total_size(members);
        std::uint64_t done = 0;
        for (const SealedMember& member : members) {
            if (!(ok = seal_member(writer, member, piece, done, total, progress, outcome)))
                break;
        }
        if (ok) {
            std::string end(1, kEndMark);
            // The count lets unseal_backup notice a list that does not match the members it read.
            put_le(end, members.size(), 4);
            ok = writer.write(end) && writer.finish();
        }
        // A message already set by seal_member names the file concerned and is kept.
        if (!writer.error().empty() && outcome.error.empty())
            outcome.error = writer.error();
    }
    if (ok && ::fsync(fd) != 0) {
        outcome.error = describe_file_error("Cannot write", errno, temporary.path());
        ok = false;
    }
    ::close(fd);
    // A cancel returns with ok false and no message, so callers must look at cancelled to tell it
    // from a failure.
    if (!ok || outcome.cancelled)
        return outcome;
    if (FileResult committed = temporary.commit(); !committed.ok) {
        outcome.error = committed.error;
        return outcome;
    }
    outcome.ok = true;
    for (const SealedMember& member : members)
        outcome.names.push_back(member.name);
    return outcome;
}

// Files land in the folder before the end of the backup has been checked, so its contents may be
// used only when ok is true. After a failure or cancel, the files written so far are still there.
SealOutcome unseal_backup(const std::string& source, std::string_view passphrase, const std::string& folder,
                          const DataPaths& paths, const CopyProgress& progress)
{
    SealOutcome outcome;
    RegularFile file(source);
    if (!file.ok()) {
        outcome.fault = SealFault::Io;
        outcome.error = describe_file_error("Cannot read", file.error() ? file.error() : EINVAL, source);
        return outcome;
    }
    // The bar stays busy while the key is drawn; a cancel need not wait for it.
    SealReader reader(file.fd(), passphrase, [&progress] { return !progress || progress(0, 0); });
    // The reader's constructor already calls progress, so a cancel can come before the first
    // member.
    if (reader.cancelled()) {
        outcome.cancelled = true;
        return outcome;
    }
    std::set<std::string> seen;
    std::vector<char> piece(kPiece);
    char mark = 0;
    std::uint64_t members = 0;
    // A fault set while the reader was constructed skips the loop and is reported by the last
    // check below.
    while (reader.fault() == SealFault::None && reader.read(&mark, 1)) {
        if (mark == kEndMark)
            break;
        if (mark != kMemberMark) {
            outcome.fault = SealFault::WrongOrDamaged;
            outcome.error = "The backup's list of files is damaged.";
            return outcome;
        }
        if (!unseal_member(reader, folder, paths, seen, piece, file.size(), progress, outcome))
            break;
        ++members;
    }
    // A member that failed on a reader error sets neither field, and falls through to the reader's
    // own fault.
    if (outcome.cancelled || outcome.fault != SealFault::None)
        return outcome;
    char count[4];
    if (mark == kEndMark && reader.read(count, sizeof count) && get_le(count, 4) != members) {
        outcome.fault = SealFault::WrongOrDamaged;
        outcome.error = "The backup's list of files is incomplete.";
        return outcome;
    }
    // A matching count is not enough: the reader must also confirm its checked end before ok is
    // set.
    if (reader.fault() != SealFault::None || !reader.at_checked_end()) {
        outcome.fault = reader.fault();
        outcome.error = reader.error();
        return outcome;
    }
    outcome.ok = true;
    return outcome;
}

void remove_tree(const std::string& folder)
{
    // The error code keeps remove_all from throwing over a file it cannot delete; failures go
    // unreported and a missing folder is no error.
    std::error_code ec;
    fs::remove_all(folder, ec);
}

std::optional<std::string> make_unsealing_folder()
{
    // mkdtemp replaces the six X characters in place, so it needs this writable string, and makes
    // the folder accessible to its owner alone. The folder sits in the current directory, where
    // the cleanup below looks.
    std::string folder = "./" + std::string(kUnsealedPrefix) + "XXXXXX";
    if (!::mkdtemp(folder.data()))
        return std::nullopt;
    return folder;
}

// Must not run while an unsealing folder is in use, as it deletes each one it finds. An unreadable
// current directory gives an empty loop.
void remove_leftover_unsealed_folders()
{
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(".", ec))
        if (entry.path().filename().string().starts_with(kUnsealedPrefix) && !entry.is_symlink(ec) &&
            entry.is_directory(ec))
            remove_tree(entry.path().string());
}

}  // namespace velmora
