// SPDX-License-Identifier: GPL-3.0-or-later
// The real application binary, started as a user would, against the fake
// quotes service.
#include <gtest/gtest.h>

#include <grp.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <functional>
#include <string_view>
#include <filesystem>
#include <thread>

#include "support/fake_quotes_server.h"
#include "support/temp_work_dir.h"

namespace velmora::test {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// A new folder's first quotes wait for the spot service's word: here it agrees.
struct SpotAgrees : FakeQuotesServer {
    // Set in the constructor, so the spot answers are in place before a test starts a process
    // against the server.
    SpotAgrees() { mirror_spot(true); }
};

// Owns one child process. pid_ is positive from the fork until terminate() or kill_hard() has
// collected the child, then -1, and the destructor goes by that. The child inherits the current
// folder, so a test creates its TempWorkDir before its AppProcess: relative names then mean the
// same files in both processes.
class AppProcess {
public:
    // output names the files that take its standard output and error
    // ("stdout.txt", "stderr.txt" by default); in_child runs in the new
    // process before the program starts.
    explicit AppProcess(const std::string& quotes_url, const std::string& output = "",
                        const std::function<void()>& in_child = {})
    {
        pid_ = ::fork();
        // Only the child enters here, and it must not get out of the block: past a failed execl it
        // would go on running the tests as a second copy of them. _exit(127) ends it without the
        // test program's exit handlers, and terminate() would then return 127.
        if (pid_ == 0) {
            ::freopen((output + "stdout.txt").c_str(), "w", stdout);
            ::freopen((output + "stderr.txt").c_str(), "w", stderr);
            // Runs after the redirection, so the two output files are opened with the test's own
            // rights and limits even when in_child gives those up. Identity, umask and resource
            // limits set here survive execl.
            if (in_child)
                in_child();
            ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
            ::setenv("VELMORA_QUOTES_URL", quotes_url.c_str(), 1);
            ::setenv("VELMORA_SPOT_URL", quotes_url.c_str(), 1);
            ::setenv("VELMORA_ECB_URL", (quotes_url + "/ecb").c_str(), 1);
            ::execl(VELMORA_BINARY, VELMORA_BINARY, static_cast<char*>(nullptr));
            ::_exit(127);
        }
    }
    ~AppProcess()
    {
        // Reached with a live child when a failed ASSERT leaves the test early. A pid_ of -1 must
        // be skipped, since kill() takes -1 to mean all the processes the caller may signal.
        if (pid_ > 0) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, nullptr, 0);
        }
    }

    // Asks the application to quit as closing its window would; returns its
    // exit status, or -1 when it did not end within the time.
    int terminate(std::chrono::milliseconds within = 3000ms)
    {
        ::kill(pid_, SIGTERM);
        const auto deadline = std::chrono::steady_clock::now() + within;
        // Polls instead of blocking in waitpid, so an application that hangs gives -1 and not a
        // test run that hangs with it.
        while (std::chrono::steady_clock::now() < deadline) {
            int status = 0;
            if (::waitpid(pid_, &status, WNOHANG) == pid_) {
                // The child has been collected and its number may be given to another process, so
                // the destructor must not signal it.
                pid_ = -1;
                // A death by signal is reported the way a shell does: a segmentation fault (signal
                // 11) gives 139, so a crash on the way out cannot pass for exit status 0.
                return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
            }
            std::this_thread::sleep_for(10ms);
        }
        // pid_ stays set here, so the destructor still kills the process that would not quit.
        return -1;
    }

    // With WNOHANG, waitpid answers 0 just while the child has not ended, so a crash or an early
    // exit shows as false.
    bool running()
    {
        return pid_ > 0 && ::waitpid(pid_, nullptr, WNOHANG) == 0;
    }
    // SIGKILL cannot be caught, so the application gets no chance to tidy up. Waiting for it means
    // that the process, and any file lock it held, is gone on return.
    void kill_hard()
    {
        ::kill(pid_, SIGKILL);
        ::waitpid(pid_, nullptr, 0);
        pid_ = -1;
    }

private:
    pid_t pid_ = -1;
};

// Checks before it sleeps, so a condition already true costs no time. The deadline is looked at
// only after a failed check, so the condition gets one more try after the last sleep.
bool wait_for(const std::function<bool()>& condition, std::chrono::milliseconds within = 15000ms)
{
    const auto deadline = std::chrono::steady_clock::now() + within;
    while (!condition()) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        std::this_thread::sleep_for(20ms);
    }
    return true;
}

// Valid JSON laid out as no program would write it: an unknown nested key, 2.50, 1e3, a
// whole-number price beside 1200.0, and a record without a quantity. A save changes the layout, so
// comparing with this text shows whether the file was rewritten, and comparing with its reference
// dump shows whether it was rewritten without loss.
const char* kHandWritten =
    "[{\"id\": 1, \"name\": \"Caf\xC3\xA9 Coin\", \"metal_type\": \"Gold\", \"quantity\": 2, \"weight\": 31.1,"
    " \"purity\": 0.9999, \"purchase_price\": 2500, \"extra\": {\"kept\": [1, 2.50]}},"
    " {\"id\": 2, \"name\": \"Bar\", \"metal_type\": \"Silver\", \"weight\": 1e3, \"purity\": 0.999,"
    " \"purchase_price\": 1200.0, \"notes\": \"line\\nbreak\"}]";

TEST(AppProcessTest, FirstCycleWritesTheExactFiles)
{
    TempWorkDir dir;
    SpotAgrees server;
    // A new folder: the rates are fetched before the first snapshot, which is at NZD 1.5 per dollar.
    server.set_modes(R"({"GC=F": "ok:2000", "SI=F": "ok:25", "PL=F": "ok:900", "PA=F": "norows", "HG=F": "ok:4.5",
                         "NZD=X": "ok:1.5", "AUD=X": "ok:1.4", "EUR=X": "ok:0.9", "GBP=X": "ok:0.8"})");
    write_file("bullion_collection.json", kHandWritten);
    // Worked out from the same text before the application starts, so the expected file does not
    // come from the writer under test.
    const std::string reference = python_json_dump(kHandWritten);

    AppProcess app(server.url());
    // The history file appearing is the sign that the cycle has reached its save. The files are
    // compared only after the process has ended, so none of them changes during the comparison.
    ASSERT_TRUE(wait_for([] { return fs::exists("price_history.json"); })) << read_file("stderr.txt");
    EXPECT_EQ(app.terminate(), 0);

    const std::string history = read_file("price_history.json");
    // 14 is the length of the searched text, from the quote before timestamp to the quote that
    // opens its value; the 19 characters after it are a date and time such as 2024-01-15 10:30:00.
    // The stamp is taken from the output because the moment of the save cannot be known
    // beforehand.
    const auto stamp_at = history.find("\"timestamp\": \"") + 14;
    const std::string stamp = history.substr(stamp_at, 19);
    // Dollar prices times 1.5: gold 2000 gives 3000.0, silver 25 gives 37.5, copper 4.5 gives
    // 6.75. Palladium got no rows, yet 1650.0 is expected, which is 1100 dollars at the same rate:
    // a missing quote is filled in and does not fail the cycle.
    EXPECT_EQ(history, "[\n  {\n    \"timestamp\": \"" + stamp +
                           "\",\n    \"gold_price\": 3000.0,\n    \"silver_price\": 37.5,\n"
                           "    \"platinum_price\": 1350.0,\n    \"palladium_price\": 1650.0,\n"
                           "    \"copper_price\": 6.75,\n    \"currency\": \"NZD\"\n  }\n]");
    EXPECT_EQ(read_file("bullion_collection.json"), reference);
    EXPECT_EQ(read_file("custom_items.json"), "[]");
    EXPECT_EQ(read_file("stdout.txt"), "");
}

TEST(AppProcessTest, FailingServiceIsReportedAndNothingIsWritten)
{
    TempWorkDir dir;
    SpotAgrees server;
    server.set_modes(R"({"*": "fail"})");
    write_file("bullion_collection.json", kHandWritten);

    AppProcess app(server.url());
    ASSERT_TRUE(wait_for([] { return !read_file("stdout.txt").empty(); }));
    // Time for a cycle that wrongly carried on after the error to write its files, without which
    // the checks for missing files could pass too early.
    std::this_thread::sleep_for(300ms);
    EXPECT_EQ(app.terminate(), 0);
    EXPECT_EQ(read_file("stdout.txt"),
              "Error getting prices: GC=F: HTTP 500 Internal Server Error; XAU (spot): HTTP 404 Not Found\n");
    // Still the hand-written layout and not its dump, so no save touched the collection.
    EXPECT_EQ(read_file("bullion_collection.json"), kHandWritten);
    EXPECT_FALSE(fs::exists("price_history.json"));
    EXPECT_FALSE(fs::exists("custom_items.json"));
}

TEST(AppProcessTest, QuitDuringAFetchThatHangsEndsAtOnce)
{
    TempWorkDir dir;
    SpotAgrees server;
    server.set_modes(R"({"*": "slow:30"})");

    AppProcess app(server.url());
    // A request seen by the server proves that the fetch is under way, so the quit lands in the
    // middle of it and not before it.
    ASSERT_TRUE(wait_for([&] { return !server.requests().empty(); }));
    const auto started = std::chrono::steady_clock::now();
    EXPECT_EQ(app.terminate(2000ms), 0);
    EXPECT_LT(std::chrono::steady_clock::now() - started, 2000ms);
    // In a sanitizer build, a report about memory or threads still in use at the exit goes to
    // standard error and contains this word.
    EXPECT_EQ(read_file("stderr.txt").find("Sanitizer"), std::string::npos) << read_file("stderr.txt");
    EXPECT_FALSE(fs::exists("price_history.json"));
}

// Counts all entries, hidden temporary files included. The folder must exist, or the iterator
// throws.
size_t count_backups()
{
    return static_cast<size_t>(std::distance(fs::directory_iterator("backups"), fs::directory_iterator()));
}

TEST(AppProcessTest, DeeplyNestedCollectionIsALoadErrorNotACrash)
{
    TempWorkDir dir;
    SpotAgrees server;
    const std::string deep(20000, '[');
    write_file("bullion_collection.json", deep);

    AppProcess app(server.url());
    ASSERT_TRUE(wait_for([] { return fs::exists("price_history.json"); })) << read_file("stderr.txt");
    EXPECT_EQ(app.terminate(), 0);
    // 512 levels are accepted, so the 513th bracket, at column 513, is the one refused. As the
    // whole of standard output is compared, the backup and the price cycle must have gone through
    // without a message.
    EXPECT_EQ(read_file("stdout.txt"), "Error loading collection: nesting deeper than 512 levels (line 1, column 513): "
                                       "'bullion_collection.json'\n");
    // The backup's name carries a stamp the test does not know, so the folder is searched for a
    // file with the same bytes. A collection that cannot be parsed must still be backed up as it
    // is.
    bool backed_up = false;
    for (const auto& entry : fs::directory_iterator("backups"))
        backed_up = backed_up || read_file(entry.path()) == deep;
    EXPECT_TRUE(backed_up);
}

TEST(AppProcessTest, SecondInstanceInTheSameFolderIsRefused)
{
    TempWorkDir dir;
    SpotAgrees server;
    write_file("bullion_collection.json", kHandWritten);
    AppProcess first(server.url());
    // The first instance must have made its backup and its save before the state is recorded, or
    // its own work would look like that of the second.
    ASSERT_TRUE(wait_for([] { return fs::exists("price_history.json"); })) << read_file("stderr.txt");
    const std::string collection = read_file("bullion_collection.json");
    const size_t backups = count_backups();

    // The prefix keeps the second process from emptying the first one's stdout.txt and stderr.txt,
    // which lie in the same folder.
    AppProcess second(server.url(), "second-");
    // One byte less than the buffer is offered, so the name stays terminated even if it is cut
    // off.
    char host[256] = {};
    ::gethostname(host, sizeof host - 1);
    const std::string line =
        "Velmora is already running in this folder (" + dir.path().string() + "), on computer '" + host + "' since ";
    ASSERT_TRUE(wait_for([&] { return read_file("second-stderr.txt").find(line) != std::string::npos; }))
        << read_file("second-stderr.txt");
    EXPECT_EQ(second.terminate(), 1);  // it waited in its error box
    EXPECT_EQ(read_file("second-stdout.txt"), "");
    // An unchanged count shows that the second instance was refused before it made a backup.
    EXPECT_EQ(count_backups(), backups);
    EXPECT_EQ(read_file("bullion_collection.json"), collection);
    EXPECT_TRUE(first.running());
    EXPECT_EQ(first.terminate(), 0);
}

TEST(AppProcessTest, KilledInstanceLeavesNothingThatBlocksTheNextStart)
{
    TempWorkDir dir;
    SpotAgrees server;
    // Slow answers keep the first instance busy with its fetch, so the kill comes before a cycle
    // has completed.
    server.set_modes(R"({"*": "slow:30"})");
    {
        AppProcess killed(server.url(), "killed-");
        ASSERT_TRUE(wait_for([] { return fs::exists(".velmora.lock"); }));
        killed.kill_hard();
    }
    // The lock file outlives the process, so the next start must not take its mere presence for a
    // running instance.
    ASSERT_TRUE(fs::exists(".velmora.lock"));
    // What a save cut off by the kill would have left.
    write_file(".bullion_collection.json.part-Ab12Cd", "[{\"id\": 1,");
    write_file("backups/.20240101_000000_custom_items.json.part-Zz99Yy", "[");

    // Must come before the next start, whose first fetch would otherwise be held up by the slow
    // answers.
    server.set_modes(R"({"*": "ok:100"})");
    AppProcess next(server.url());
    ASSERT_TRUE(wait_for([] { return fs::exists("price_history.json"); })) << read_file("stderr.txt");
    EXPECT_EQ(read_file("stderr.txt").find("already running"), std::string::npos);
    EXPECT_FALSE(fs::exists(".bullion_collection.json.part-Ab12Cd"));
    EXPECT_FALSE(fs::exists("backups/.20240101_000000_custom_items.json.part-Zz99Yy"));
    EXPECT_EQ(next.terminate(), 0);
}

TEST(AppProcessTest, CollectionTheUserCannotReadIsNeverReplaced)
{
    TempWorkDir dir;
    SpotAgrees server;
    write_file("bullion_collection.json", kHandWritten);
    // Run as a user without the right to read it: root reads everything.
    fs::permissions(dir.path(), fs::perms::all);
    fs::permissions("bullion_collection.json", fs::perms::none);
    const bool as_root = ::geteuid() == 0;

    // The order matters: once setuid has given up root, the process may no longer change its
    // groups. If a step fails the child leaves with 126, the history file does not appear, and the
    // test fails at its wait instead of running as root.
    AppProcess app(server.url(), "", [as_root] {
        if (as_root && (::setgroups(0, nullptr) != 0 || ::setgid(65534) != 0 || ::setuid(65534) != 0))
            ::_exit(126);
    });
    ASSERT_TRUE(wait_for([] { return fs::exists("price_history.json"); })) << read_file("stdout.txt");
    EXPECT_EQ(app.terminate(), 0);

    const std::string printed = read_file("stdout.txt");
    // rfind with position 0 tests only whether the text begins this way; the reason after "Backup
    // failed: " is left open.
    EXPECT_EQ(printed.rfind("Error loading collection: Cannot open: Permission denied: 'bullion_collection.json'\n"
                            "Backup failed: ",
                            0),
              0u)
        << printed;
    // An ordinary user needs the right back to read the file here. The unchanged text shows that
    // the cycle's save left the unreadable collection alone, while custom_items.json was still
    // written.
    fs::permissions("bullion_collection.json", fs::perms::owner_read);
    EXPECT_EQ(read_file("bullion_collection.json"), kHandWritten);
    EXPECT_EQ(read_file("custom_items.json"), "[]");
}

TEST(AppProcessTest, EverythingOfTheCollectionIsReadableByItsOwnerOnly)
{
    TempWorkDir dir;
    SpotAgrees server;
    // What an earlier version left: readable by every account.
    write_file("bullion_collection.json", kHandWritten);
    fs::create_directories("backups");
    fs::create_directories("invoices");
    write_file("backups/20240101_120000_bullion_collection.json", kHandWritten);
    write_file("invoices/invoice_1_20240101_120000.pdf", "pdf");
    for (const char* path : {"bullion_collection.json", "backups/20240101_120000_bullion_collection.json",
                             "invoices/invoice_1_20240101_120000.pdf"})
        fs::permissions(path, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read |
                                  fs::perms::others_read);
    fs::permissions("backups", fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                   fs::perms::others_read | fs::perms::others_exec);

    // With this umask, files and folders made with the usual modes come out as 0644 and 0755. The
    // 0600 and 0700 expected below must therefore come from the application itself, whatever umask
    // the tests run under.
    AppProcess app(server.url(), "", [] { ::umask(022); });
    ASSERT_TRUE(wait_for([] { return fs::exists("price_history.json") && fs::exists("daily_prices.json"); }))
        << read_file("stderr.txt");
    // lstat looks at the entry itself and not at what a link points to. The mask drops the file
    // type and keeps the permission bits with setuid, setgid and sticky.
    auto mode = [](const fs::path& path) {
        struct stat info {};
        EXPECT_EQ(::lstat(path.c_str(), &info), 0) << path;
        return info.st_mode & 07777;
    };
    EXPECT_EQ(mode(".velmora.lock"), 0600u);
    EXPECT_EQ(app.terminate(), 0);
    for (const char* folder : {"backups", "invoices", "item_images"})
        EXPECT_EQ(mode(folder), 0700u) << folder;
    // Counted so that the loop cannot pass by finding an empty folder.
    size_t backups = 0;
    for (const char* folder : {"backups", "invoices"})
        for (const auto& entry : fs::directory_iterator(folder)) {
            EXPECT_EQ(mode(entry.path()), 0600u) << entry.path();
            backups += std::string_view(folder) == "backups" ? 1 : 0;
        }
    EXPECT_EQ(backups, 2u);  // the old one, and this start's (a link to it: the collection did not change)
    for (const char* file : {"bullion_collection.json", "custom_items.json", "price_history.json", "daily_prices.json"})
        EXPECT_EQ(mode(file), 0600u) << file;
}

TEST(AppProcessTest, StartThatCannotGoOnSaysSoInABox)
{
    TempWorkDir dir;
    SpotAgrees server;
    // A folder the user may read but not write: 'invoices' cannot be made.
    const bool as_root = ::geteuid() == 0;
    // Root gives the folder mode 0755 and the child then runs as another user; an ordinary user
    // takes the write permission from itself. Either way the child can enter the folder but create
    // nothing in it.
    fs::permissions(dir.path(), as_root ? fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                              fs::perms::others_read | fs::perms::others_exec
                                        : fs::perms::owner_read | fs::perms::owner_exec);
    // The output cannot go into a folder that refuses new files, so it goes to the system's
    // temporary folder, under this process's number to keep parallel runs apart.
    const std::string output = (fs::temp_directory_path() / ("velmora-start-" + std::to_string(::getpid()) + "-")).string();
    AppProcess app(server.url(), output, [as_root] {
        if (as_root && (::setgroups(0, nullptr) != 0 || ::setgid(65534) != 0 || ::setuid(65534) != 0))
            ::_exit(126);
    });
    const std::string line = "Velmora cannot start: Cannot create folder 'invoices': Permission denied\n";
    ASSERT_TRUE(wait_for([&] { return read_file(output + "stderr.txt").find(line) != std::string::npos; }))
        << read_file(output + "stderr.txt");
    // Gives a process that would exit right after its message the time to do so, so that running()
    // tells waiting from ending.
    std::this_thread::sleep_for(200ms);
    EXPECT_TRUE(app.running());  // waiting in its error box for the user
    EXPECT_EQ(app.terminate(), 1);
    // Write permission is needed again to remove the folder. The two output files lie outside it
    // and are removed by hand.
    fs::permissions(dir.path(), fs::perms::owner_all);
    fs::remove(output + "stdout.txt");
    fs::remove(output + "stderr.txt");
}

TEST(AppProcessTest, FileSizeLimitFailsTheWritesInsteadOfKillingTheProcess)
{
    TempWorkDir dir;
    SpotAgrees server;
    std::string big = "[";
    // Sixty records of a little over 100 bytes make about 6400 bytes, well above the limit of 4000
    // set below.
    for (int id = 1; id <= 60; ++id)
        big += std::string(id > 1 ? ", " : "") + R"({"id": )" + std::to_string(id) +
               R"(, "name": "Coin", "metal_type": "Gold", "weight": 31.1, "purity": 0.999, "purchase_price": 10.0})";
    big += "]";
    write_file("bullion_collection.json", big);

    AppProcess app(server.url(), "", [] {
        // Set in the child only, so the test itself can still write. A write past the limit raises
        // SIGXFSZ, which ends a process by default; only where that signal is ignored or handled
        // does the write fail with "File too large".
        const rlimit small{4000, 4000};
        ::setrlimit(RLIMIT_FSIZE, &small);
    });
    // The first cycle's save fails at the collection and opens its error box.
    ASSERT_TRUE(wait_for([&] { return server.requests().size() >= 5; })) << read_file("stderr.txt");
    std::this_thread::sleep_for(1000ms);
    ASSERT_TRUE(app.running()) << read_file("stderr.txt");
    EXPECT_EQ(read_file("stdout.txt").rfind("Backup failed: Cannot write: File too large: 'backups/", 0), 0u)
        << read_file("stdout.txt");
    EXPECT_EQ(read_file("bullion_collection.json"), big);
    // A write still failing (the daily archive's, when its fetch ends late)
    // removes its temporary file as it fails: none is left behind.
    std::string left;
    // Starts from an empty list at each poll, so a temporary file seen in passing is forgotten
    // once it is gone and the failure message names just what the last look found.
    const auto none_left = [&left] {
        left.clear();
        for (const char* folder : {".", "backups"})
            for (const auto& entry : fs::directory_iterator(folder))
                if (entry.path().filename().string().find(".part-") != std::string::npos)
                    left += entry.path().string() + " ";
        return left.empty();
    };
    EXPECT_TRUE(wait_for(none_left)) << left;
    EXPECT_EQ(app.terminate(), 0);
}

}  // namespace
}  // namespace velmora::test
