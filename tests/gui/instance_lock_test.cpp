// SPDX-License-Identifier: GPL-3.0-or-later
// The lock of the data folder: whose it is, and what a user may do about one
// that is left over.
#include <QCoreApplication>
#include <QDir>
#include <QSysInfo>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include <gtest/gtest.h>

#include "app/instance_lock.h"
#include "support/fake_platform.h"
#include "support/temp_work_dir.h"

namespace velmora::test {
namespace {

namespace fs = std::filesystem;

// Takes, refuses and releases the lock file .velmora.lock in a temporary folder, with fake prompts
// standing in for the user. A test writes a lock as some other process would have left it, calls
// lock_folder(), and then looks at the prompt shown and at the file. Two rules run through the
// tests: a foreign lock is replaced only after a Yes, and release removes a lock only while it is
// still this process's own.
class LockTest : public ::testing::Test {
protected:
    // What another process's lock file says: its pid, program and computer.
    static void write_lock(qint64 pid, const QString& application, const QString& host)
    {
        // One value a line, in this order. The tests below look for the pid and its line break at
        // the start of the file.
        write_file(".velmora.lock", std::to_string(pid) + "\n" + application.toStdString() + "\n" +
                                        host.toStdString() + "\n");
    }
    bool lock_folder() { return lock_data_folder(lock, prompts); }
    std::string folder() const { return QDir::toNativeSeparators(QDir::currentPath()).toStdString(); }

    // Members are built in this order and destroyed in reverse: the temporary folder must be
    // current before the lock takes its path, and it outlives the lock.
    TempWorkDir dir;
    FakePrompts prompts;
    InstanceLock lock{QDir::currentPath()};
};

TEST_F(LockTest, AFreeFolderIsTakenWithAPrivateLock)
{
    // Under this looser mask a file created with default rights would be readable by all. The mask
    // of the test program, 077, would hide that. It belongs to the whole process, so it is put
    // back before any check.
    const mode_t before = ::umask(022);
    EXPECT_TRUE(lock_folder());
    ::umask(before);
    EXPECT_TRUE(prompts.shown.empty());
    struct stat info {};
    ASSERT_EQ(::stat(".velmora.lock", &info), 0);
    // The mask drops the file type bits and keeps the permissions, which must be read and write
    // for the owner alone.
    EXPECT_EQ(info.st_mode & 07777, 0600u);
}

TEST_F(LockTest, ARunningVelmoraIsNamedWithItsComputerAndTime)
{
    // This very process, as the lock of a live Velmora on this computer would name it.
    write_lock(::getpid(), QCoreApplication::applicationName(), QSysInfo::machineHostName());
    EXPECT_FALSE(lock_folder());
    ASSERT_EQ(prompts.shown.size(), 1u);
    EXPECT_EQ(prompts.shown[0].kind, QStringLiteral("error"));
    const std::string text = prompts.shown[0].text.toStdString();
    const std::string start = "Velmora is already running in this folder (" + folder() + "), on computer '" +
                              QSysInfo::machineHostName().toStdString() + "' since ";
    EXPECT_EQ(text.rfind(start, 0), 0u) << text;
    // The time differs from run to run, so only its length is checked: 17 characters with the full
    // stop.
    EXPECT_EQ(text.size(), start.size() + std::string("2026-12-13 09:14.").size()) << text;
}

TEST_F(LockTest, ALockFromAnotherComputerOrUnreadableIsOpenedOnlyWhenTheUserSays)
{
    const struct {
        const char* what;
        std::string content;
        const char* says;
    } cases[] = {
        {"another computer", "4242\nvelmora\notherhost\n", "was opened by Velmora on computer 'otherhost' since "},
        {"unreadable", "not a lock at all", "holds a lock, '.velmora.lock', from "},
    };
    for (const auto& c : cases) {
        write_file(".velmora.lock", c.content);
        prompts.shown.clear();
        prompts.answers = {false};
        EXPECT_FALSE(lock_folder()) << c.what;
        ASSERT_EQ(prompts.shown.size(), 1u) << c.what;
        EXPECT_EQ(prompts.shown[0].kind, QStringLiteral("question"));
        EXPECT_EQ(prompts.shown[0].title, QStringLiteral("Folder In Use?"));
        EXPECT_TRUE(prompts.shown[0].text.contains(QString::fromLatin1(c.says))) << prompts.shown[0].text.toStdString();
        EXPECT_EQ(read_file(".velmora.lock"), c.content) << c.what;  // No leaves it as it was

        prompts.answers = {true};
        EXPECT_TRUE(lock_folder()) << c.what;
        // The line break belongs to the comparison: without it, pid 42 would also match a lock
        // that says 4242.
        EXPECT_EQ(read_file(".velmora.lock").rfind(std::to_string(::getpid()) + "\n", 0), 0u) << c.what;
        // Let go before the next case, which writes a foreign lock over the same path.
        lock.release();
    }
}

TEST_F(LockTest, ALockThatIsNoFileSaysWhatToRemove)
{
    fs::create_directory(".velmora.lock");
    EXPECT_FALSE(lock_folder());
    ASSERT_EQ(prompts.shown.size(), 1u);
    EXPECT_EQ(prompts.shown[0].kind, QStringLiteral("error"));
    EXPECT_EQ(prompts.shown[0].text.toStdString(),
              "Velmora cannot start: '.velmora.lock' in this folder (" + folder() +
                  ") is not a file. Remove it and start Velmora again.");
    // The user gets an error and no question, and the folder is left for them to remove, since it
    // may hold something of theirs.
    EXPECT_TRUE(fs::is_directory(".velmora.lock"));
}

TEST_F(LockTest, ExitLeavesTheLockOfACopyThatOpenedTheFolderAnyway)
{
    ASSERT_TRUE(lock_folder());
    // A second copy, told the lock was foreign, removed it and wrote its own.
    ASSERT_TRUE(fs::remove(".velmora.lock"));
    // Another pid and computer make this lock differ from the one taken above, so release can tell
    // that it is not its own.
    write_lock(::getpid() + 1, QStringLiteral("Velmora"), QStringLiteral("second-computer"));
    const std::string theirs = read_file(".velmora.lock");
    lock.release();
    ASSERT_TRUE(fs::exists(".velmora.lock"));
    EXPECT_EQ(read_file(".velmora.lock"), theirs);
}

TEST_F(LockTest, ExitRemovesItsOwnLock)
{
    ASSERT_TRUE(lock_folder());
    lock.release();
    EXPECT_FALSE(fs::exists(".velmora.lock"));
}

}  // namespace
}  // namespace velmora::test
