// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>

#include <filesystem>

#include "files/backup.h"
#include "files/file_io.h"
#include "support/temp_work_dir.h"

namespace velmora {
namespace {

namespace fs = std::filesystem;
using test::read_file;
using test::write_file;

// Takes the year and month as people write them and turns them into a moment in local time, with
// summer time left to mktime. Backup names carry local time, so the names expected below hold in
// any time zone.
std::time_t local_moment(int year, int month, int day, int hour, int minute, int second)
{
    std::tm parts{};
    parts.tm_year = year - 1900;
    parts.tm_mon = month - 1;
    parts.tm_mday = day;
    parts.tm_hour = hour;
    parts.tm_min = minute;
    parts.tm_sec = second;
    parts.tm_isdst = -1;
    return std::mktime(&parts);
}

// Counts hidden entries too, so a forgotten temporary file shows up in the totals. It does not go
// into subfolders.
size_t count_files(const fs::path& folder)
{
    size_t n = 0;
    for ([[maybe_unused]] const auto& entry : fs::directory_iterator(folder))
        ++n;
    return n;
}

// The working folder is a member and so exists before SetUp() runs, which creates the data folders
// inside it. The test framework builds a new fixture for each test, so no files carry over from
// one to the next.
class BackupTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_FALSE(create_data_folders(paths).has_value()); }
    test::TempWorkDir dir;
    DataPaths paths;
    const std::time_t moment = local_moment(2024, 1, 15, 10, 30, 0);
};

TEST_F(BackupTest, NameIsTheStampAndTheFileName)
{
    EXPECT_EQ(backup_name(moment, "bullion_collection.json"), "20240115_103000_bullion_collection.json");
}

TEST_F(BackupTest, CopiesContentTimesAndPermissions)
{
    // Neither JSON nor valid UTF-8: the backup has to copy bytes without reading any meaning into
    // them.
    write_file(paths.filename, "not json at all \x01\xff");
    write_file(paths.price_history_file, "[]");
    fs::permissions(paths.filename, fs::perms::owner_read | fs::perms::owner_write);
    // The first entry is the access time, the second the modification time. They differ from each
    // other and have nanoseconds, so a copy that mixed them up or rounded to seconds would fail.
    const struct timespec times[2] = {{1000000000, 123456789}, {1100000000, 987654321}};
    ASSERT_EQ(::utimensat(AT_FDCWD, paths.filename.c_str(), times, 0), 0);

    EXPECT_FALSE(create_backup(paths, moment).has_value());

    const fs::path copy = fs::path(paths.backup_dir) / "20240115_103000_bullion_collection.json";
    struct stat info {};
    ASSERT_EQ(::stat(copy.c_str(), &info), 0);  // before reading, which moves the access time
    EXPECT_EQ(read_file(copy), "not json at all \x01\xff");
    EXPECT_EQ(info.st_atim.tv_sec, 1000000000);
    EXPECT_EQ(info.st_atim.tv_nsec, 123456789);
    EXPECT_EQ(info.st_mtim.tv_sec, 1100000000);
    EXPECT_EQ(info.st_mtim.tv_nsec, 987654321);
    EXPECT_EQ(info.st_mode & 07777, 0600u);
    EXPECT_TRUE(fs::exists(fs::path(paths.backup_dir) / "20240115_103000_price_history.json"));
    EXPECT_EQ(count_files(paths.backup_dir), 2u);  // no custom items file, no copy
}

// Two backups in one second never replace each other: the second takes the
// next free stamp, and every backup keeps what it held.
TEST_F(BackupTest, BackupsInTheSameSecondEachKeepTheirOwnMoment)
{
    write_file(paths.filename, "first");
    ASSERT_FALSE(create_backup(paths, moment).has_value());
    write_file(paths.filename, "second");
    ASSERT_FALSE(create_backup(paths, moment).has_value());
    write_file(paths.filename, "third");
    // This moment's name was already taken by the second backup, which had moved on from the first
    // one's. The third therefore moves on as well, to moment + 2.
    ASSERT_FALSE(create_backup(paths, moment + 1).has_value());
    EXPECT_EQ(count_files(paths.backup_dir), 3u);
    const fs::path folder(paths.backup_dir);
    EXPECT_EQ(read_file(folder / backup_name(moment, paths.filename)), "first");
    EXPECT_EQ(read_file(folder / backup_name(moment + 1, paths.filename)), "second");
    EXPECT_EQ(read_file(folder / backup_name(moment + 2, paths.filename)), "third");
}

TEST_F(BackupTest, NoDataFilesCopiesNothing)
{
    EXPECT_FALSE(create_backup(paths, moment).has_value());
    EXPECT_EQ(count_files(paths.backup_dir), 0u);
}

TEST_F(BackupTest, MissingBackupsFolderFailsAtTheFirstExistingFile)
{
    write_file(paths.custom_items_file, "[]");
    write_file(paths.price_history_file, "[]");
    fs::remove(paths.backup_dir);
    const auto error = create_backup(paths, moment);
    ASSERT_TRUE(error.has_value());
    // Custom items are copied before the price history, and the first failure ends the backup, so
    // the error names the former and not the latter.
    EXPECT_NE(error->find(paths.custom_items_file), std::string::npos) << *error;
    EXPECT_EQ(error->find(paths.price_history_file), std::string::npos) << *error;
    EXPECT_EQ(read_file(paths.custom_items_file), "[]");
}

TEST_F(BackupTest, FullDiskLeavesNoCutOffCopyUnderABackupName)
{
    // 50,002 bytes, written before the limit of 20,000 applies, so it is the copy that fails part
    // of the way and not the making of the test file.
    const std::string collection = "[" + std::string(50000, ' ') + "]";
    write_file(paths.filename, collection);
    const fs::path copy = fs::path(paths.backup_dir) / backup_name(moment, paths.filename);
    // Takes the name this backup would use first, so the test also shows that a failing backup
    // leaves an earlier one alone.
    write_file(copy, "an earlier backup of the same second");

    std::optional<std::string> error;
    test::with_file_size_limit(20000, [&] { error = create_backup(paths, moment); });

    ASSERT_TRUE(error.has_value());
    EXPECT_NE(error->find("File too large"), std::string::npos) << *error;  // the cause, as the system names it
    EXPECT_EQ(read_file(copy), "an earlier backup of the same second");
    EXPECT_EQ(count_files(paths.backup_dir), 1u);  // no temporary file left either
    EXPECT_EQ(read_file(paths.filename), collection);
}

TEST_F(BackupTest, DataFileThatIsNoRegularFileIsNotCopied)
{
    ASSERT_EQ(::mkfifo(paths.filename.c_str(), 0600), 0);  // would block a plain open
    // A FIFO exists but has no content to copy: it is an error, unlike a missing data file, which
    // is passed over.
    const auto error = create_backup(paths, moment);
    ASSERT_TRUE(error.has_value());
    EXPECT_NE(error->find("Not a regular file"), std::string::npos) << *error;
    EXPECT_EQ(count_files(paths.backup_dir), 0u);
}

TEST_F(BackupTest, UnchangedFilesCostNoSpaceAndAnUnchangedArchiveNoBackup)
{
    write_file(paths.filename, "[1]");
    write_file(paths.custom_items_file, "[]");
    write_file(paths.daily_prices_file, "[2]");
    ASSERT_FALSE(create_backup(paths, moment).has_value());
    write_file(paths.custom_items_file, "[3]");
    ASSERT_FALSE(create_backup(paths, moment + 60).has_value());

    // Equal inode numbers mean one file under two names, and the link count tells how many names
    // it has. Together they show whether a backup was linked or copied.
    auto inode = [](const fs::path& path) {
        struct stat info {};
        EXPECT_EQ(::stat(path.c_str(), &info), 0) << path;
        return std::pair(info.st_ino, info.st_nlink);
    };
    const fs::path folder(paths.backup_dir);
    auto backup = [&](std::time_t at, const std::string& file) { return folder / backup_name(at, file); };
    // The unchanged collection: the new backup is the earlier backup's file, not the live one.
    EXPECT_EQ(inode(backup(moment + 60, paths.filename)), inode(backup(moment, paths.filename)));
    EXPECT_EQ(inode(backup(moment + 60, paths.filename)).second, 2u);
    // A link to the live file would be wrong: a change made in place to the collection would then
    // change its backup as well.
    EXPECT_NE(inode(backup(moment + 60, paths.filename)).first, inode(paths.filename).first);
    EXPECT_EQ(read_file(backup(moment + 60, paths.filename)), "[1]");
    // The changed custom items: a copy of its own.
    EXPECT_EQ(inode(backup(moment + 60, paths.custom_items_file)).second, 1u);
    EXPECT_EQ(read_file(backup(moment + 60, paths.custom_items_file)), "[3]");
    // The unchanged archive: no second backup; a changed one is backed up again.
    EXPECT_FALSE(fs::exists(backup(moment + 60, paths.daily_prices_file)));
    write_file(paths.daily_prices_file, "[4]");
    // Compared with the backup made two minutes earlier, as there is none from the minute between,
    // the archive has changed and is copied again.
    ASSERT_FALSE(create_backup(paths, moment + 120).has_value());
    EXPECT_EQ(read_file(backup(moment + 120, paths.daily_prices_file)), "[4]");

    // A save replaces the live file; the linked backups keep what they held.
    write_file(paths.filename, "[5]");
    EXPECT_EQ(read_file(backup(moment, paths.filename)), "[1]");
}

TEST_F(BackupTest, CopyOntoALinkedDataFileReplacesWhatTheLinkNames)
{
    // A restore: the collection kept elsewhere through a link stays a link.
    fs::create_directories("elsewhere");
    write_file("elsewhere/collection.json", "[1]");
    fs::create_symlink("elsewhere/collection.json", paths.filename);
    write_file("restored.json", "[2]");
    // The copy has to end up in the file the link names. Replacing the link itself would leave the
    // user's real collection at its old content.
    ASSERT_FALSE(copy_with_times("restored.json", paths.filename).has_value());
    EXPECT_TRUE(fs::is_symlink(paths.filename));
    EXPECT_EQ(read_file("elsewhere/collection.json"), "[2]");
}

TEST(SameBytes, ComparesWholeFilesInPieces)
{
    test::TempWorkDir dir;
    // At 200,000 bytes the difference in "d", its last byte, lies far from the start, so a
    // comparison that looked only at the beginning would miss it.
    const std::string big(200000, 'x');
    write_file("a", big);
    write_file("b", big);
    write_file("c", big + "y");
    write_file("d", big.substr(0, 199999) + "z");
    EXPECT_TRUE(same_bytes("a", "b"));
    // "a" is the whole beginning of "c". Both orders are tried, because a comparison that stopped
    // at the end of the first file would call them equal in one of them.
    EXPECT_FALSE(same_bytes("a", "c"));
    EXPECT_FALSE(same_bytes("c", "a"));
    EXPECT_FALSE(same_bytes("a", "d"));
    // A file that is missing, or a folder in place of a file, counts as different and is not an
    // error.
    EXPECT_FALSE(same_bytes("a", "missing"));
    EXPECT_FALSE(same_bytes("a", "."));
}

}  // namespace
}  // namespace velmora
