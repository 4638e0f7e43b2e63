// SPDX-License-Identifier: GPL-3.0-or-later
#include "files/file_transaction.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <set>

#include "files/local_time.h"
#include "json/json_reader.h"
#include "json/json_writer.h"

namespace velmora {
namespace {

namespace fs = std::filesystem;

// Held inside a function so that it is built at first use, whatever order static objects start in.
CommitStepHook& step_hook()
{
    static CommitStepHook hook;
    return hook;
}

// Does nothing while no hook is set. The hook runs in the middle of the commit, before the step it
// names is carried out, except for Done, which comes last.
void reached(CommitStep step)
{
    if (step_hook())
        step_hook()(step);
}

// FNV's 64-bit starting value and prime. Digests are stored in the record and compared at the next
// start, so a change to either would make the staged files of a waiting record look damaged.
constexpr std::uint64_t kFnvOffset = 14695981039346656037ull;
constexpr std::uint64_t kFnvPrime = 1099511628211ull;

// FNV-1a over 64-bit words, the last few bytes one at a time: a staged file
// of tens of megabytes is digested at memory speed. Fed in pieces of any
// size, it gives what one call over the whole text gives.
class Digest {
public:
    // Words are cut by position in the whole stream, not by piece. Adding 5 bytes and then 7
    // carries 5, takes 3 more to fill and mix one word, and leaves 4 carried for value() to fold
    // in.
    void add(std::string_view bytes)
    {
        size_ += bytes.size();
        // With nothing carried this loop is skipped, and whole words are mixed straight from the
        // input without a copy.
        while (!bytes.empty() && carried_ > 0 && carried_ < 8) {
            carry_[carried_++] = bytes.front();
            bytes.remove_prefix(1);
        }
        if (carried_ == 8) {
            mix(carry_);
            carried_ = 0;
        }
        size_t i = 0;
        for (; i + 8 <= bytes.size(); i += 8)
            mix(bytes.data() + i);
        // Bytes are left here only if the carry is empty, so at most 7 go in and carry_ cannot
        // overflow.
        for (; i < bytes.size(); ++i)
            carry_[carried_++] = bytes[i];
    }
    // Folds the carried bytes into a copy, so more text can still be added afterwards.
    std::uint64_t value() const
    {
        std::uint64_t digest = digest_;
        for (size_t i = 0; i < carried_; ++i) {
            // Where char is signed, a byte above 127 would otherwise be widened with its high bits
            // set and change the whole digest.
            digest ^= static_cast<unsigned char>(carry_[i]);
            digest *= kFnvPrime;
        }
        return digest;
    }
    std::uint64_t size() const { return size_; }

private:
    void mix(const char* bytes)
    {
        std::uint64_t word = 0;
        // Copied rather than cast, as the bytes may lie at any alignment. The word takes the
        // machine's byte order, so the digest does too.
        std::memcpy(&word, bytes, 8);
        digest_ ^= word;
        digest_ *= kFnvPrime;
        // Multiplication carries bits only upward. Folding the high half down lets the upper bytes
        // of a word reach the low bits of the digest.
        digest_ ^= digest_ >> 32;
    }
    std::uint64_t digest_ = kFnvOffset;
    std::uint64_t size_ = 0;
    char carry_[8] = {};
    // Between calls this is 0 to 7; a full word is mixed at once.
    size_t carried_ = 0;
};

// Lower-case digits without leading zeros: 255 gives "ff". Sixteen digits hold the largest value,
// and recovery reads them back in base 16.
std::string hex(std::uint64_t value)
{
    char text[17] = {};
    const auto end = std::to_chars(text, text + 16, value, 16).ptr;
    return std::string(text, end);
}

// A bare name such as "a.json" gives ".", so there is always a folder to sync, and two bare names
// compare as lying beside each other.
std::string folder_of(const std::string& path)
{
    const fs::path p(path);
    return p.has_parent_path() ? p.parent_path().string() : std::string(".");
}

// Looks at the name itself without following a link, so a link that leads nowhere still counts as
// there. An error counts as absent.
bool exists(const std::string& path)
{
    std::error_code ec;
    return fs::exists(fs::symlink_status(path, ec));
}

// A file holds the bytes the record says it should.
bool holds(const std::string& path, std::uint64_t size, std::uint64_t digest)
{
    std::uint64_t got_size = 0;
    std::uint64_t got_digest = 0;
    return file_digest(path, got_size, got_digest) && got_size == size && got_digest == digest;
}

}  // namespace

void set_commit_step_hook(CommitStepHook hook) { step_hook() = std::move(hook); }

std::uint64_t bytes_digest(std::string_view bytes)
{
    Digest digested;
    digested.add(bytes);
    return digested.value();
}

// The size is the count of bytes read, not what the file system reports. After a failed read both
// outputs describe just the part that was read, so the return value must be checked first.
bool file_digest(const std::string& path, std::uint64_t& size, std::uint64_t& digest)
{
    Digest digested;
    const ReadResult read = read_regular_file(path, [&](std::string_view piece) {
        digested.add(piece);
        return true;
    });
    size = digested.size();
    digest = digested.value();
    return read.ok;
}

FileTransaction::FileTransaction(std::string journal_path) : journal_(std::move(journal_path)) {}

// Before a commit the staged files are of no use and are removed. Once committed_ is set they must
// stay: after a failed rename, the next start needs them to finish the change.
FileTransaction::~FileTransaction()
{
    if (committed_)
        return;
    for (const Entry& entry : staged_)
        ::unlink(entry.file.temporary.c_str());
}

// Finds the size and digest in one of three ways: both content and digest given, content alone, or
// neither, when the staged file is read back.
FileResult FileTransaction::add(Staged staged, std::optional<std::string_view> content,
                                std::optional<std::uint64_t> digest)
{
    if (!staged.result.ok)
        return staged.result;
    Entry entry{std::move(staged.file), 0, 0, 0};
    if (struct stat info {}; ::stat(entry.file.temporary.c_str(), &info) == 0)
        entry.inode = info.st_ino;
    // The digest must be the one bytes_digest gives for this content. It goes into the record
    // unchecked, and recovery would take a staged file that does not match it for a damaged one.
    if (content && digest) {
        entry.size = content->size();
        entry.digest = *digest;
    } else if (content) {
        // Digested from memory: a large file is not read back.
        Digest digested;
        digested.add(*content);
        entry.size = digested.size();
        entry.digest = digested.value();
    } else if (!file_digest(entry.file.temporary, entry.size, entry.digest)) {
        ::unlink(entry.file.temporary.c_str());
        return {false, "Cannot read back: '" + entry.file.temporary + "'"};
    }
    // From here the destructor sees to the temporary file. The failed path above had to remove it
    // itself, as it was not yet in the list.
    staged_.push_back(std::move(entry));
    return {};
}

FileResult FileTransaction::stage(const std::string& path, std::string_view content)
{
    reached(CommitStep::Staging);
    return add(stage_file(path, content), content);
}

FileResult FileTransaction::stage(const std::string& path, std::string_view content, std::uint64_t digest)
{
    reached(CommitStep::Staging);
    return add(stage_file(path, content), content, digest);
}

FileResult FileTransaction::stage_copy(const std::string& from, const std::string& path, mode_t mode)
{
    reached(CommitStep::Staging);
    // The qualified name reaches the free function, which this method's own name hides. No content
    // is at hand, so add() reads the copy back for its digest.
    return add(velmora::stage_copy(from, path, mode), std::nullopt);
}

// Without a check nothing is refused. The name found is kept in changed_elsewhere_, so once one is
// set, later calls refuse too.
bool FileTransaction::refused_by(const ChangedElsewhere& check)
{
    if (!check)
        return false;
    if (const std::optional<std::string> changed = check())
        changed_elsewhere_ = *changed;
    return !changed_elsewhere_.empty();
}

// One staged file is put in place by a single exchange or rename. Any other number goes through
// the record: write it, rename each file, sync the folders, remove it. committed_ is set as soon
// as the change can no longer be dropped.
FileResult FileTransaction::commit(const ChangedElsewhere& check, const WasOurs& was_ours)
{
    // Reads changed_elsewhere_ when called, so the name must be set before this is.
    const auto refused = [this] {
        return FileResult{false, "'" + changed_elsewhere_ + "' was changed by another program since Velmora read it"};
    };
    if (staged_.size() == 1) {
        // One file replaced by a rename is whole already: no record needed.
        const StagedFile& only = staged_.front().file;
        reached(CommitStep::Rename);
        // As late as can be: another program's file is seen unless it lands in the moment before the rename.
        if (refused_by(check))
            return refused();
        // Exchanged, the file replaced is never gone before it is looked at.
        if (was_ours &&
            ::renameat2(AT_FDCWD, only.temporary.c_str(), AT_FDCWD, only.target.c_str(), RENAME_EXCHANGE) == 0) {
            // After the exchange the old file stands at the temporary name. Looking there shows
            // exactly what was replaced, even if it arrived after the check.
            struct stat displaced {};
            if (::lstat(only.temporary.c_str(), &displaced) == 0 && !was_ours(only.target, displaced)) {
                ::renameat2(AT_FDCWD, only.temporary.c_str(), AT_FDCWD, only.target.c_str(), RENAME_EXCHANGE);
                // Once swapped back, the temporary name holds the staged text again, and
                // committed_ is still false, so the destructor removes it.
                changed_elsewhere_ = only.target;
                return refused();
            }
            ::unlink(only.temporary.c_str());
            committed_ = true;
            sync_folder(folder_of(only.target));
            return {};
        }
        // No file there yet, or a file system that cannot exchange: a rename.
        if (::rename(only.temporary.c_str(), only.target.c_str()) != 0)
            return {false, std::string("Cannot replace: ") + std::strerror(errno) + ": '" + only.target + "'"};
        committed_ = true;
        sync_folder(folder_of(only.target));
        return {};
    }
    RecordList record;
    for (const Entry& entry : staged_) {
        JsonValue line = JsonValue::object();
        line.set("target", JsonValue::text(entry.file.target));
        line.set("temporary", JsonValue::text(entry.file.temporary));
        line.set("size", JsonValue::integer(static_cast<std::int64_t>(entry.size)));
        // Kept as hex text because the JSON integer is signed: a digest with its top bit set would
        // not fit as a positive number.
        line.set("digest", JsonValue::text(hex(entry.digest)));
        record.push_back(std::move(line));
    }
    // Staging a large file takes long enough for another program to step in.
    if (refused_by(check))
        return refused();
    const std::string record_text = write_json_list(record);
    // The next start would not obey a longer record.
    if (record_text.size() > kMostRecordBytes)
        return {false, "Too many files (" + std::to_string(staged_.size()) + ") to replace as one change"};
    reached(CommitStep::Journal);
    // If this fails, committed_ is still false, no target has been touched, and the destructor
    // clears the staged files.
    if (FileResult written = write_file_atomically(journal_, record_text); !written.ok)
        return written;
    // From here the change is made: a failed rename is finished at the next start.
    committed_ = true;
    // Serves twice: as the folders to sync at the end, and, while empty, as the sign that no
    // rename has been tried yet.
    std::set<std::string> folders;
    FileResult result;
    for (const Entry& entry : staged_) {
        reached(CommitStep::Rename);
        // Asked before the first rename only. A refusal after that would leave some files replaced
        // and others not.
        if (folders.empty() && refused_by(check)) {
            // Nothing renamed yet: the change is taken back whole.
            committed_ = false;
            ::unlink(journal_.c_str());
            sync_folder(folder_of(journal_));
            return refused();
        }
        folders.insert(folder_of(entry.file.target));
        if (::rename(entry.file.temporary.c_str(), entry.file.target.c_str()) != 0) {
            result = {false, std::string("Cannot replace: ") + std::strerror(errno) + ": '" + entry.file.target + "'"};
            // The files not yet renamed keep their temporary copies, since committed_ is set, and
            // recovery goes on from them.
            break;
        }
    }
    // The folders are synced before the record goes. The other way round, a power cut could lose a
    // rename and the record that would have repeated it.
    for (const std::string& folder : folders)
        sync_folder(folder);
    if (!result.ok)
        return result;  // the record stays, so the next start finishes the change
    reached(CommitStep::JournalRemove);
    ::unlink(journal_.c_str());
    sync_folder(folder_of(journal_));
    reached(CommitStep::Done);
    return result;
}

namespace {

// Renames a record aside under a name no other takes; says where, or why not.
Recovery set_aside(const std::string& journal_path, const std::string& why)
{
    const std::string stem = journal_path + ".unreadable-" + format_local_time(std::time(nullptr), "%Y%m%d_%H%M%S");
    std::string aside = stem;
    // Renaming onto a taken name would replace that file without a word, so "-2", "-3" and so on
    // are tried until one is free.
    for (int n = 2; exists(aside); ++n)
        aside = stem + "-" + std::to_string(n);
    Recovery recovery;
    recovery.outcome = Recovery::Outcome::SetAside;
    if (::rename(journal_path.c_str(), aside.c_str()) != 0) {
        // The outcome is still SetAside, but the record stays where it was and the next start will
        // meet it again.
        recovery.note = "An unfinished save's record " + why + " and could not be set aside (" +
                        std::strerror(errno) + "): '" + journal_path + "'; no file it names was changed";
        return recovery;
    }
    sync_folder(folder_of(journal_path));
    recovery.note = "An unfinished save's record " + why + ", so it was set aside as '" + aside +
                    "'; no file it names was changed";
    return recovery;
}

// The record's bytes, read no further than a record can be long; none when
// it is longer or is not a regular file.
std::optional<std::string> bounded_record(const std::string& journal_path, std::string& why)
{
    // lstat does not follow a link, so a link at the record's path is refused even if it leads to
    // a regular file.
    struct stat info {};
    if (::lstat(journal_path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) {
        why = "is not a file";
        return std::nullopt;
    }
    std::string content;
    bool too_long = false;
    const ReadResult read = read_regular_file(journal_path, [&](std::string_view piece) {
        // Tested before appending, so content does not grow past the limit even if the file grows
        // while it is read.
        if (content.size() + piece.size() > kMostRecordBytes) {
            too_long = true;
            return false;
        }
        content.append(piece);
        return true;
    });
    if (too_long || static_cast<std::uint64_t>(info.st_size) > kMostRecordBytes) {
        why = "is larger than any save writes";
        return std::nullopt;
    }
    if (!read.ok)
        content.clear();  // unreadable: removed as a malformed one is
    return content;
}

}  // namespace

// Works in stages: fetch the record, check each line, check the kinds of files named, and only
// then touch any of them. A record that is too long, names too many data files or names something
// other than a plain file is set aside; a malformed one is removed. Otherwise the change is
// finished if every file's new bytes are still there, and undone if not.
Recovery recover_interrupted_commit(const std::string& journal_path, const std::vector<std::string>& data_files,
                                    const std::vector<std::string>& attachment_folders)
{
    Recovery recovery;
    if (!exists(journal_path))
        return recovery;
    std::string why;
    const std::optional<std::string> content = bounded_record(journal_path, why);
    if (!content)
        return set_aside(journal_path, why);
    const JsonParseResult parsed = parse_json(*content);

    struct Line {
        std::string target;
        std::string temporary;
        std::uint64_t size = 0;
        std::uint64_t digest = 0;
    };
    std::set<std::string> allowed;
    for (const std::string& file : data_files)
        allowed.insert(file_written_through(file));
    // A restore also brings attachments in: plain names directly in their folders.
    std::set<fs::path> attachment_places;
    for (const std::string& folder : attachment_folders)
        attachment_places.insert(fs::path(folder).lexically_normal());
    // The path must already be in normal form and its parent must be one of the folders. With
    // folder "att", "att/a.png" passes, "att/sub/a.png" has another parent, and "att/../a.png"
    // normalizes to "a.png" and so differs from itself.
    const auto is_attachment = [&attachment_places](const std::string& target) {
        const fs::path path(target);
        const std::string name = path.filename().string();
        return path.lexically_normal() == path && !name.empty() && name != "." && name != ".." &&
               !is_temporary_name(name) && attachment_places.contains(path.parent_path());
    };
    // Attachments are not counted, as a restore may bring in any number of them.
    size_t data_lines = 0;
    std::vector<Line> lines;
    bool well_formed = parsed.ok && parsed.value.is_array();
    for (const JsonValue& item : well_formed ? parsed.value.items() : RecordList{}) {
        const JsonValue* target = item.find("target");
        const JsonValue* temporary = item.find("temporary");
        const JsonValue* size = item.find("size");
        const JsonValue* digest = item.find("digest");
        // A negative size is turned away before the cast below, which would make a huge unsigned
        // number of it.
        if (!target || !temporary || !size || !digest || !target->is_text() || !temporary->is_text() ||
            !size->is_integer() || size->as_integer() < 0 || !digest->is_text()) {
            well_formed = false;
            break;
        }
        Line line{std::string(target->as_text()), std::string(temporary->as_text()),
                  static_cast<std::uint64_t>(size->as_integer()), 0};
        const std::string_view digits = digest->as_text();
        // Parsing stops at the first character that is not a hex digit: "12xy" gives 0x12 with ptr
        // at the "x". The test below therefore also asks that ptr reached the end.
        const auto parsed_digest = std::from_chars(digits.data(), digits.data() + digits.size(), line.digest, 16);
        // Only a data file's own temporary file beside it is ever renamed or removed.
        const fs::path temp(line.temporary);
        // For the target "d/a.json" the temporary file must lie in "d" and its name must start
        // with ".a.json", besides passing is_temporary_name.
        const bool beside = folder_of(line.temporary) == folder_of(line.target) &&
                            is_temporary_name(temp.filename().string()) &&
                            temp.filename().string().starts_with("." + fs::path(line.target).filename().string());
        const bool data_file = allowed.contains(line.target);
        if (parsed_digest.ec != std::errc() || parsed_digest.ptr != digits.data() + digits.size() ||
            !(data_file || is_attachment(line.target)) || !beside) {
            well_formed = false;
            break;
        }
        data_lines += data_file ? 1 : 0;
        lines.push_back(std::move(line));
    }
    // Comes before the malformed case, so a record with too many data files is kept for a look
    // rather than deleted, even if a later line is bad.
    if (data_lines > data_files.size())
        return set_aside(journal_path, "names more files than a save writes");
    // No line of such a record is acted on, not even those that read well before the bad one.
    if (!well_formed) {
        ::unlink(journal_path.c_str());
        recovery.outcome = Recovery::Outcome::RolledBack;
        recovery.note = "An unfinished save's record could not be read and was removed: '" + journal_path + "'";
        return recovery;
    }

    // Only regular files are read, renamed or removed: a link planted as a
    // staged file or a target would lead the change outside the folder.
    for (const Line& line : lines)
        for (const std::string* path : {&line.temporary, &line.target}) {
            // A missing path passes: a temporary file is gone once it has been renamed, and a
            // target may not have existed yet.
            struct stat info {};
            if (::lstat(path->c_str(), &info) == 0 && !S_ISREG(info.st_mode))
                return set_aside(journal_path, "names '" + *path + "', which is not a plain file");
        }
    // A missing temporary file means its rename was done, so the target is checked instead. With
    // three files cut off after the first rename, the first is found at its target and the other
    // two at their temporary names, and the change can be finished.
    const bool whole = std::all_of(lines.begin(), lines.end(), [](const Line& line) {
        return exists(line.temporary) ? holds(line.temporary, line.size, line.digest)
                                      : holds(line.target, line.size, line.digest);
    });
    std::set<std::string> folders;
    for (const Line& line : lines) {
        folders.insert(folder_of(line.target));
        // Already renamed before the cut, so there is nothing to move or remove.
        if (!exists(line.temporary))
            continue;
        if (whole)
            ::rename(line.temporary.c_str(), line.target.c_str());
        else
            ::unlink(line.temporary.c_str());
    }
    // The record outlives this sync, so a cut during recovery itself can be met the same way at
    // the next start.
    for (const std::string& folder : folders)
        sync_folder(folder);
    ::unlink(journal_path.c_str());
    sync_folder(folder_of(journal_path));
    recovery.outcome = whole ? Recovery::Outcome::RolledForward : Recovery::Outcome::RolledBack;
    // Said as the files are now: a file renamed before the cut keeps the change.
    std::string changed;
    std::string unchanged;
    for (const Line& line : lines) {
        const std::string name = fs::path(line.target).filename().string();
        // Read from disk again rather than taken from whole, so a rename that failed just above is
        // listed as unchanged.
        std::string& list = holds(line.target, line.size, line.digest) ? changed : unchanged;
        list += (list.empty() ? "" : ", ") + name;
    }
    if (unchanged.empty())
        recovery.note = "A save cut off at its end was finished: its files now hold the change whole";
    else if (changed.empty())
        recovery.note = "A save cut off before its end was undone: its files hold what they held before it";
    else
        recovery.note = "A save cut off part way could not be finished, as a copy it wrote was damaged: " + changed +
                        " holds the change, " + unchanged + " holds what it held before it";
    return recovery;
}

}  // namespace velmora
