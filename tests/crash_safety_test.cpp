// SPDX-License-Identifier: GPL-3.0-or-later
// A process saving a large collection over and over is killed at random
// moments; every data file must then hold one whole version or the other.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <random>
#include <thread>

#include "support/crash_collections.h"
#include "support/temp_work_dir.h"

namespace velmora::test {
namespace {

namespace fs = std::filesystem;

TEST(CrashSafety, KilledSavesLeaveWholeFiles)
{
    TempWorkDir dir;
    const DataPaths paths;
    const DataLists versions[] = {crash_collection('A'), crash_collection('B')};
    std::string texts[2][3];
    for (int v = 0; v < 2; ++v) {
        texts[v][0] = write_record_list(versions[v].bullion_items);
        texts[v][1] = write_record_list(versions[v].custom_items);
        texts[v][2] = write_record_list(versions[v].price_history);
    }
    ASSERT_TRUE(save_all_data(paths, versions[0]).ok);

    std::mt19937 random(1215);
    std::uniform_int_distribution<int> delay_us(0, 40000);
    int mixed_moments = 0;
    for (int kill = 0; kill < 200; ++kill) {
        int ready[2];
        ASSERT_EQ(::pipe(ready), 0);
        const pid_t pid = ::fork();
        if (pid == 0) {
            ::dup2(ready[1], STDOUT_FILENO);
            ::execl(VELMORA_SAVE_LOOP, VELMORA_SAVE_LOOP, static_cast<char*>(nullptr));
            ::_exit(127);
        }
        ::close(ready[1]);
        char line[16] = {};
        ASSERT_GT(::read(ready[0], line, sizeof line), 0);  // it has started saving
        ::close(ready[0]);
        std::this_thread::sleep_for(std::chrono::microseconds(delay_us(random)));
        ::kill(pid, SIGKILL);
        ::waitpid(pid, nullptr, 0);

        DataLists loaded;
        ASSERT_TRUE(load_all_data(paths, loaded).empty()) << "kill " << kill;
        const std::string files[] = {paths.filename, paths.custom_items_file, paths.price_history_file};
        int version_of[3];
        for (int f = 0; f < 3; ++f) {
            const std::string content = read_file(files[f]);
            version_of[f] = content == texts[0][f] ? 0 : content == texts[1][f] ? 1 : -1;
            ASSERT_NE(version_of[f], -1) << files[f] << " is neither version after kill " << kill;
        }
        if (version_of[0] != version_of[2])
            ++mixed_moments;  // killed between two files: each still whole
    }
    // Leftover temporary files never carry a data file's name.
    for (const auto& entry : fs::directory_iterator(dir.path())) {
        const std::string name = entry.path().filename().string();
        if (name.find(".part-") != std::string::npos) {
            EXPECT_EQ(name.front(), '.') << name;
        }
    }
    std::printf("killed 200 times, %d times between two files\n", mixed_moments);
}

}  // namespace
}  // namespace velmora::test
