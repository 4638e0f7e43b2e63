// SPDX-License-Identifier: GPL-3.0-or-later
// A commit cut off at the next start: what its record names is finished or
// undone, and nothing outside the data files is ever touched.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <stdexcept>
#include <string>

#include "files/data_files.h"
#include "files/file_transaction.h"
#include "support/temp_work_dir.h"

namespace velmora::test {
namespace {

namespace fs = std::filesystem;

// Commits the change but stops it before its nth rename (0 for the first),
// its record written, as a killed process leaves it.
void commit_cut_before_rename(FileTransaction& change, int n)
{
    int renames = 0;
    set_commit_step_hook([&renames, n](CommitStep at) {
        if (at == CommitStep::Rename && renames++ == n)
            throw std::runtime_error("cut off");
    });
    EXPECT_THROW(change.commit(), std::runtime_error);
    set_commit_step_hook({});
}

// Only the data files, and plain names directly in the attachment folders
// (a restore's), are ever renamed into place.
TEST(CommitRecovery, ARecordNamingFilesOutsideTheDataFilesTouchesNothing)
{
    for (const char* target : {"elsewhere.txt", "invoices/../elsewhere.txt", "invoices/sub/elsewhere.txt",
                               "backups/elsewhere.txt"}) {
        SCOPED_TRACE(target);
        TempWorkDir dir;
        const DataPaths paths;
        ASSERT_FALSE(create_data_folders(paths).has_value());
        const fs::path aimed(target);
        fs::create_directories(aimed.parent_path().empty() ? "." : aimed.parent_path());
        write_file(aimed, "keep me");
        const std::string temporary = (aimed.parent_path() / ("." + aimed.filename().string() + ".part-abc123")).string();
        write_file(temporary, "not mine");
        write_file(paths.commit_file, R"([{"target": ")" + aimed.string() + R"(", "temporary": ")" + temporary +
                                          R"(", "size": 8, "digest": "0"}])");
        const Recovery recovered =
            recover_interrupted_commit(paths.commit_file, paths.data_files(), {paths.invoices_dir, paths.images_dir});
        EXPECT_EQ(recovered.outcome, Recovery::Outcome::RolledBack);
        EXPECT_EQ(read_file(aimed), "keep me");
        EXPECT_TRUE(fs::exists(temporary));
        EXPECT_FALSE(fs::exists(paths.commit_file));
    }
}

// Empty item and sales files, and a change of both ("[1]", "[2]") whose
// process ends before the given rename, its staged sales copy damaged after
// the cut when asked.
void cut_off_two_file_change(const DataPaths& paths, int cut_before, bool damage_sales)
{
    write_file(paths.filename, "[]");
    write_file(paths.sales_file, "[]");
    FileTransaction change(paths.commit_file);
    ASSERT_TRUE(change.stage(paths.filename, "[1]").ok);
    ASSERT_TRUE(change.stage(paths.sales_file, "[2]").ok);
    commit_cut_before_rename(change, cut_before);
    if (damage_sales)
        for (const auto& entry : fs::directory_iterator("."))
            if (entry.path().filename().string().starts_with(".sales.json.part-"))
                write_file(entry.path(), "[9]");
}

TEST(CommitRecovery, AStagedFileThatIsNotWholeRollsTheChangeBack)
{
    TempWorkDir dir;
    const DataPaths paths;
    // The record is written; one staged file is then damaged.
    cut_off_two_file_change(paths, 0, true);
    const Recovery recovered = recover_interrupted_commit(paths.commit_file, paths.data_files());
    EXPECT_EQ(recovered.outcome, Recovery::Outcome::RolledBack);
    EXPECT_EQ(read_file(paths.filename), "[]");
    EXPECT_EQ(read_file(paths.sales_file), "[]");
}

TEST(CommitRecovery, ALargeChangeCutOffAfterItsRecordIsFinishedAtTheNextStart)
{
    TempWorkDir dir;
    const DataPaths paths;
    write_file(paths.filename, "[]");
    write_file(paths.sales_file, "[]");
    // Larger than a read's piece and no whole number of words: read back in
    // pieces, it must digest as it did in memory.
    std::string big(200003, 'x');
    for (size_t i = 0; i < big.size(); i += 7)
        big[i] = static_cast<char>('a' + i % 23);
    {
        FileTransaction change(paths.commit_file);
        ASSERT_TRUE(change.stage(paths.filename, big).ok);
        ASSERT_TRUE(change.stage(paths.sales_file, "[1]").ok);
        commit_cut_before_rename(change, 1);
    }
    EXPECT_EQ(read_file(paths.filename), big);  // renamed before the cut
    EXPECT_EQ(read_file(paths.sales_file), "[]");
    const Recovery recovered = recover_interrupted_commit(paths.commit_file, paths.data_files());
    EXPECT_EQ(recovered.outcome, Recovery::Outcome::RolledForward);
    EXPECT_EQ(read_file(paths.filename), big);
    EXPECT_EQ(read_file(paths.sales_file), "[1]");
    EXPECT_FALSE(fs::exists(paths.commit_file));
}

// A record no save writes is neither read whole nor obeyed: it is set aside
// with nothing it names touched, and saves work again.
TEST(CommitRecovery, ARecordNoSaveCouldWriteIsSetAsideUnread)
{
    const DataPaths paths;
    const std::string line = R"({"target": "bullion_collection.json", "temporary": ".bullion_collection.json.part-abc123",
        "size": 3, "digest": "0"})";
    std::string many = "[";
    for (int n = 0; n < 12; ++n)
        many += (n ? "," : "") + line;
    many += "]";
    const struct {
        const char* name;
        std::function<void()> make;
        const char* why;
    } cases[] = {
        {"longer than the longest record",
         [&] { write_file(paths.commit_file, "[" + line + "," + std::string(kMostRecordBytes, ' ') + line + "]"); },
         "is larger than any save writes"},
        {"more entries than data files", [&] { write_file(paths.commit_file, many); }, "names more files than a save writes"},
        {"a folder", [&] { fs::create_directory(paths.commit_file); }, "is not a file"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempWorkDir dir;
        write_file(paths.filename, "[]");
        write_file(".bullion_collection.json.part-abc123", "[1]");
        c.make();
        const Recovery recovered = recover_interrupted_commit(paths.commit_file, paths.data_files());
        EXPECT_EQ(recovered.outcome, Recovery::Outcome::SetAside);
        EXPECT_NE(recovered.note.find(c.why), std::string::npos) << recovered.note;
        EXPECT_NE(recovered.note.find("set aside as '" + paths.commit_file + ".unreadable-"), std::string::npos)
            << recovered.note;
        EXPECT_FALSE(fs::exists(fs::symlink_status(paths.commit_file)));
        EXPECT_EQ(read_file(paths.filename), "[]");
        EXPECT_EQ(read_file(".bullion_collection.json.part-abc123"), "[1]");
        size_t aside = 0;
        for (const auto& entry : fs::directory_iterator("."))
            aside += entry.path().filename().string().starts_with(paths.commit_file + ".unreadable-") ? 1 : 0;
        EXPECT_EQ(aside, 1u);

        FileTransaction change(paths.commit_file);
        ASSERT_TRUE(change.stage(paths.filename, "[2]").ok);
        ASSERT_TRUE(change.stage(paths.sales_file, "[3]").ok);
        ASSERT_TRUE(change.commit().ok);
        EXPECT_EQ(read_file(paths.sales_file), "[3]");
    }
}

// The digest of bytes as a commit record writes it.
std::string hex_digest(std::string_view bytes)
{
    char text[24];
    std::snprintf(text, sizeof text, "%llx", static_cast<unsigned long long>(bytes_digest(bytes)));
    return text;
}

// A link planted as a staged file or as a target is never read through nor
// renamed into place: the record is set aside and nothing moves.
TEST(CommitRecovery, ALinkInARecordIsNeverFollowed)
{
    TempWorkDir dir;
    const DataPaths paths;
    fs::create_directory("elsewhere");
    write_file("elsewhere/outside.json", "[]");
    write_file(paths.filename, "[1]");
    write_file(paths.sales_file, "[]");
    fs::create_symlink("elsewhere/outside.json", ".bullion_collection.json.part-abc123");
    write_file(".sales.json.part-abc123", "[]");
    write_file(paths.commit_file, R"([{"target": "bullion_collection.json", "temporary": ".bullion_collection.json.part-abc123",
        "size": 2, "digest": ")" + hex_digest("[]") + R"("}, {"target": "sales.json", "temporary": ".sales.json.part-abc123",
        "size": 2, "digest": ")" + hex_digest("[]") + R"("}])");
    const Recovery recovered = recover_interrupted_commit(paths.commit_file, paths.data_files());
    EXPECT_EQ(recovered.outcome, Recovery::Outcome::SetAside);
    EXPECT_NE(recovered.note.find("which is not a plain file"), std::string::npos) << recovered.note;
    EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(paths.filename)));
    EXPECT_EQ(read_file(paths.filename), "[1]");
    EXPECT_EQ(read_file("elsewhere/outside.json"), "[]");
}

// The note says what each file holds once the recovery is done, whatever
// mix of renamed, staged and damaged files the cut left.
TEST(CommitRecovery, TheNoteSaysWhatTheFilesNowHold)
{
    const struct {
        const char* name;
        int cut_before;        // the rename the process ends before
        bool damage_sales;     // the sales file's staged copy is damaged after the cut
        Recovery::Outcome outcome;
        const char* note;
        const char* collection;
        const char* sales;
    } cases[] = {
        {"nothing renamed, all whole", 0, false, Recovery::Outcome::RolledForward,
         "A save cut off at its end was finished: its files now hold the change whole", "[1]", "[2]"},
        {"one renamed, the other whole", 1, false, Recovery::Outcome::RolledForward,
         "A save cut off at its end was finished: its files now hold the change whole", "[1]", "[2]"},
        {"nothing renamed, one damaged", 0, true, Recovery::Outcome::RolledBack,
         "A save cut off before its end was undone: its files hold what they held before it", "[]", "[]"},
        {"one renamed, the other damaged", 1, true, Recovery::Outcome::RolledBack,
         "A save cut off part way could not be finished, as a copy it wrote was damaged: bullion_collection.json "
         "holds the change, sales.json holds what it held before it",
         "[1]", "[]"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempWorkDir dir;
        const DataPaths paths;
        cut_off_two_file_change(paths, c.cut_before, c.damage_sales);
        const Recovery recovered = recover_interrupted_commit(paths.commit_file, paths.data_files());
        EXPECT_EQ(recovered.outcome, c.outcome);
        EXPECT_EQ(recovered.note, c.note);
        EXPECT_EQ(read_file(paths.filename), c.collection);
        EXPECT_EQ(read_file(paths.sales_file), c.sales);
    }
}

}  // namespace
}  // namespace velmora::test
