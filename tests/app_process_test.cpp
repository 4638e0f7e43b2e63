// SPDX-License-Identifier: GPL-3.0-or-later
// The real application binary, started as a user would, against the fake
// quotes service.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include "support/fake_quotes_server.h"
#include "support/temp_work_dir.h"

namespace velmora::test {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

class AppProcess {
public:
    explicit AppProcess(const std::string& quotes_url)
    {
        pid_ = ::fork();
        if (pid_ == 0) {
            ::freopen("stdout.txt", "w", stdout);
            ::freopen("stderr.txt", "w", stderr);
            ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
            ::setenv("VELMORA_QUOTES_URL", quotes_url.c_str(), 1);
            ::execl(VELMORA_BINARY, VELMORA_BINARY, static_cast<char*>(nullptr));
            ::_exit(127);
        }
    }
    ~AppProcess()
    {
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
        while (std::chrono::steady_clock::now() < deadline) {
            int status = 0;
            if (::waitpid(pid_, &status, WNOHANG) == pid_) {
                pid_ = -1;
                return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
            }
            std::this_thread::sleep_for(10ms);
        }
        return -1;
    }

private:
    pid_t pid_ = -1;
};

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

const char* kHandWritten =
    "[{\"id\": 1, \"name\": \"Caf\xC3\xA9 Coin\", \"metal_type\": \"Gold\", \"quantity\": 2, \"weight\": 31.1,"
    " \"purity\": 0.9999, \"purchase_price\": 2500, \"extra\": {\"kept\": [1, 2.50]}},"
    " {\"id\": 2, \"name\": \"Bar\", \"metal_type\": \"Silver\", \"weight\": 1e3, \"purity\": 0.999,"
    " \"purchase_price\": 1200.0, \"notes\": \"line\\nbreak\"}]";

TEST(AppProcessTest, FirstCycleWritesTheExactFiles)
{
    TempWorkDir dir;
    FakeQuotesServer server;
    server.set_modes(R"({"GC=F": "ok:2000", "SI=F": "ok:25", "PL=F": "ok:900", "PA=F": "norows", "HG=F": "ok:4.5"})");
    write_file("bullion_collection.json", kHandWritten);
    const std::string reference = run_python(
        "import json, sys\nsys.stdout.write(json.dumps(json.load(sys.stdin), indent=2))\n", kHandWritten);

    AppProcess app(server.url());
    ASSERT_TRUE(wait_for([] { return fs::exists("price_history.json"); })) << read_file("stderr.txt");
    EXPECT_EQ(app.terminate(), 0);

    const std::string history = read_file("price_history.json");
    const auto stamp_at = history.find("\"timestamp\": \"") + 14;
    const std::string stamp = history.substr(stamp_at, 19);
    EXPECT_EQ(history, "[\n  {\n    \"timestamp\": \"" + stamp +
                           "\",\n    \"gold_price\": 3300.0,\n    \"silver_price\": 41.25,\n"
                           "    \"platinum_price\": 1485.0,\n    \"palladium_price\": 1815.0,\n"
                           "    \"copper_price\": 7.425,\n    \"currency\": \"NZD\"\n  }\n]");
    EXPECT_EQ(read_file("bullion_collection.json"), reference);
    EXPECT_EQ(read_file("custom_items.json"), "[]");
    EXPECT_EQ(read_file("stdout.txt"), "");
}

TEST(AppProcessTest, FailingServiceIsReportedAndNothingIsWritten)
{
    TempWorkDir dir;
    FakeQuotesServer server;
    server.set_modes(R"({"*": "fail"})");
    write_file("bullion_collection.json", kHandWritten);

    AppProcess app(server.url());
    ASSERT_TRUE(wait_for([] { return !read_file("stdout.txt").empty(); }));
    std::this_thread::sleep_for(300ms);
    EXPECT_EQ(app.terminate(), 0);
    EXPECT_EQ(read_file("stdout.txt"), "Error getting prices: GC=F: HTTP 500 Internal Server Error\n");
    EXPECT_EQ(read_file("bullion_collection.json"), kHandWritten);
    EXPECT_FALSE(fs::exists("price_history.json"));
    EXPECT_FALSE(fs::exists("custom_items.json"));
}

TEST(AppProcessTest, QuitDuringAFetchThatHangsEndsAtOnce)
{
    TempWorkDir dir;
    FakeQuotesServer server;
    server.set_modes(R"({"*": "slow:30"})");

    AppProcess app(server.url());
    ASSERT_TRUE(wait_for([&] { return !server.requests().empty(); }));
    const auto started = std::chrono::steady_clock::now();
    EXPECT_EQ(app.terminate(2000ms), 0);
    EXPECT_LT(std::chrono::steady_clock::now() - started, 2000ms);
    EXPECT_EQ(read_file("stderr.txt").find("Sanitizer"), std::string::npos) << read_file("stderr.txt");
    EXPECT_FALSE(fs::exists("price_history.json"));
}

}  // namespace
}  // namespace velmora::test
