// SPDX-License-Identifier: GPL-3.0-or-later
// The writer thread: the bytes it writes, the files it leaves alone, the
// order of its saves and how it tells of a failure.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <future>
#include <random>
#include <mutex>
#include <thread>
#include <vector>

#include "files/data_writer.h"
#include "files/file_transaction.h"
#include "json/json_reader.h"
#include "support/temp_work_dir.h"

namespace velmora {
namespace {

namespace fs = std::filesystem;

struct FileStamp {
    ino_t inode = 0;
    long long modified_ns = 0;
    bool operator==(const FileStamp&) const = default;
};

FileStamp stamp_of(const std::string& path)
{
    struct stat s {};
    EXPECT_EQ(::stat(path.c_str(), &s), 0) << path;
    return {s.st_ino, s.st_mtim.tv_sec * 1000000000LL + s.st_mtim.tv_nsec};
}

std::shared_ptr<const RecordList> list_of(const std::string& json)
{
    return std::make_shared<const RecordList>(test::parse_list(json));
}

const char* kCollection = R"([
  {"id": 1, "name": "\u00e9t\u00e9 \ud83e\ude99 \"Maple\"", "metal_type": "Gold", "quantity": 2, "weight": 31.1,
   "purity": 0.9999, "purchase_price": 1e+16, "notes": "a\nb", "extra": [1, {"k": null}], "x": NaN},
  {"id": 2, "name": "Bar", "metal_type": "Silver", "weight": 1000, "purity": 0.999, "purchase_price": -0.0}
])";

class DataWriterTest : public ::testing::Test {
protected:
    struct Report {
        SaveOutcome outcome;
        std::thread::id thread;
    };
    test::TempWorkDir dir;
    DataPaths paths;
    std::mutex mutex;
    std::vector<Report> reports;
    DataWriter writer{paths, [this](const SaveOutcome& outcome) {
                          std::lock_guard lock(mutex);
                          reports.push_back({outcome, std::this_thread::get_id()});
                      }};
};

TEST_F(DataWriterTest, WritesWhatPythonWritesAndLeavesUnchangedFilesAlone)
{
    const auto collection = list_of(kCollection);
    const auto history = list_of(R"([{"timestamp": "2024-01-01 10:00:00", "gold_price": 3000.5}])");
    ASSERT_TRUE(writer.save_now({{collection, list_of("[]"), history}, {}}).result.ok);
    const std::string written = test::read_file(paths.filename);
    EXPECT_EQ(test::python_json_dump(written),
              written);
    EXPECT_EQ(test::read_file(paths.custom_items_file), "[]");

    const FileStamp collection_before = stamp_of(paths.filename);
    const FileStamp history_before = stamp_of(paths.price_history_file);
    const auto longer = list_of(R"([{"timestamp": "2024-01-01 10:00:00", "gold_price": 3000.5},
                                    {"timestamp": "2024-01-01 10:00:10", "gold_price": 3001.0}])");
    ASSERT_TRUE(writer.save_now({{list_of(kCollection), nullptr, longer}, {}}).result.ok);
    EXPECT_EQ(stamp_of(paths.filename), collection_before);  // the same bytes: not written again
    EXPECT_NE(stamp_of(paths.price_history_file), history_before);
    EXPECT_EQ(test::read_file(paths.price_history_file), write_record_list(*longer));

    // A file someone else replaced is not overwritten: a save of a list
    // changed here too names it and writes nothing, not even the files beside it.
    test::write_file(paths.filename, "changed by hand");
    const FileStamp history_now = stamp_of(paths.price_history_file);
    const SaveOutcome refused = writer.save_now({{list_of(R"([{"id": 9}])"), nullptr, history}, {}});
    EXPECT_FALSE(refused.result.ok);
    EXPECT_EQ(refused.changed_elsewhere, paths.filename);
    EXPECT_EQ(test::read_file(paths.filename), "changed by hand");
    EXPECT_EQ(stamp_of(paths.price_history_file), history_now);
    // A list not changed here leaves the other version in place, to be read
    // again, and the rest of the save is written.
    const SaveOutcome passed_over = writer.save_now({{collection, nullptr, history}, {}});
    EXPECT_TRUE(passed_over.result.ok);
    EXPECT_EQ(passed_over.outdated, std::vector<std::string>{paths.filename});
    EXPECT_EQ(test::read_file(paths.filename), "changed by hand");
    EXPECT_EQ(test::read_file(paths.price_history_file), write_record_list(*history));
    // Once the user keeps their own, it is written again, even with the same bytes.
    writer.accept_as_read(paths.filename);
    ASSERT_TRUE(writer.save_now({{collection, nullptr, nullptr}, {}}).result.ok);
    EXPECT_EQ(test::read_file(paths.filename), written);
    // After a load, a file that already holds the bytes stays; one in another
    // form is written.
    const FileStamp rewritten = stamp_of(paths.filename);
    test::write_file(paths.custom_items_file, "[ ]");
    EXPECT_EQ(writer.adopt_later({{collection, list_of("[]"), nullptr}, {}}).get().differs, (std::array<bool, kDataFileCount>{false, true, false, false}));
    ASSERT_TRUE(writer.save_now({{collection, list_of("[]"), nullptr}, {}}).result.ok);
    EXPECT_EQ(stamp_of(paths.filename), rewritten);
    EXPECT_EQ(test::read_file(paths.custom_items_file), "[]");
}

TEST_F(DataWriterTest, AFifoInPlaceOfAFileNeverStopsTheWriter)
{
    ASSERT_EQ(::mkfifo(paths.custom_items_file.c_str(), 0600), 0);
    EXPECT_EQ(writer.adopt_later({{nullptr, list_of("[]"), nullptr}, {}}).get().differs, (std::array<bool, kDataFileCount>{false, true, false, false}));
    EXPECT_TRUE(writer.save_now({{nullptr, nullptr, list_of("[]")}, {paths.custom_items_file}}).result.ok);
    EXPECT_TRUE(fs::is_fifo(paths.custom_items_file));
}

TEST_F(DataWriterTest, QueuedSavesKeepTheirOrderAndReportFromTheWriterThread)
{
    std::string history = "[";
    for (int n = 1; n <= 40; ++n) {
        history += std::string(n > 1 ? "," : "") + R"({"timestamp": "t", "gold_price": )" + std::to_string(n) + "}";
        writer.queue({{nullptr, nullptr, list_of(history + "]")}, {}});
    }
    writer.wait();
    EXPECT_EQ(test::read_file(paths.price_history_file), write_record_list(*list_of(history + "]")));
    std::lock_guard lock(mutex);
    ASSERT_EQ(reports.size(), 40u);
    for (size_t i = 0; i < reports.size(); ++i) {
        EXPECT_EQ(reports[i].outcome.number, i + 1);
        EXPECT_TRUE(reports[i].outcome.result.ok);
        EXPECT_NE(reports[i].thread, std::this_thread::get_id());
    }
}

TEST_F(DataWriterTest, AFailureStopsTheSaveAndIsReportedWithTheUsualText)
{
    fs::create_directory(paths.custom_items_file);  // cannot be replaced by a file
    writer.queue({{list_of("[]"), list_of("[]"), list_of("[]")}, {}});
    writer.queue({{nullptr, nullptr, list_of("[]")}, {paths.custom_items_file}});
    writer.wait();
    std::lock_guard lock(mutex);
    ASSERT_EQ(reports.size(), 2u);
    EXPECT_FALSE(reports[0].outcome.result.ok);
    EXPECT_TRUE(reports[0].outcome.result.error.starts_with("Cannot replace: ")) << reports[0].outcome.result.error;
    EXPECT_FALSE(fs::exists(paths.filename));  // one change: nothing of it is written
    EXPECT_TRUE(reports[1].outcome.result.ok);         // the next save passes over it
    EXPECT_TRUE(fs::is_directory(paths.custom_items_file));
}

// A held write (the start-up backup's copy of the collection) lets saves
// that leave the collection alone go first, and always sees the collection
// as it was: anything that may replace it, waiting, or ending lets it go first.
TEST_F(DataWriterTest, AHeldWriteWaitsOnlyForSavesThatLeaveItsFileAlone)
{
    const auto history = list_of(R"([{"timestamp": "t", "gold_price": 1}])");
    const auto changed = list_of(R"([{"id": 9, "name": "changed"}])");
    enum class Then { price_save_then_wait, collection_save, kept_untouched_then_release, custom_save_then_end };
    const struct {
        const char* name;
        Then then;
        bool held_goes_first;
    } cases[] = {
        {"a price cycle's save goes ahead", Then::price_save_then_wait, false},
        {"a save replacing the collection waits for it", Then::collection_save, true},
        {"a save keeping the collection untouched goes ahead", Then::kept_untouched_then_release, false},
        {"the writer's end lets it go", Then::custom_save_then_end, false},
    };
    for (const auto& c : cases) {
        const std::string start = write_record_list(*list_of(kCollection));
        test::write_file(paths.filename, start);
        std::vector<std::string> order;
        std::string copied;
        {
            std::mutex events;
            DataWriter held(paths, [&](const SaveOutcome&) {
                const std::lock_guard lock(events);
                order.push_back("save");
            });
            held.hold_write(
                paths.filename,
                [&] {
                    const std::lock_guard lock(events);
                    copied = test::read_file(paths.filename);
                    order.push_back("held");
                    return FileResult{};
                },
                {});
            switch (c.then) {
            case Then::price_save_then_wait:
                held.queue({{nullptr, nullptr, history}, {}});
                held.wait();
                break;
            case Then::collection_save:
                held.queue({{changed, nullptr, history}, {}});
                held.wait();
                break;
            case Then::kept_untouched_then_release:
                held.queue({{changed, nullptr, history}, {paths.filename}});
                held.release_held();
                held.wait();
                break;
            case Then::custom_save_then_end:
                held.queue({{nullptr, list_of("[]"), nullptr}, {}});
                break;
            }
        }
        EXPECT_EQ(copied, start) << c.name;
        const std::vector<std::string> expected =
            c.held_goes_first ? std::vector<std::string>{"held", "save"} : std::vector<std::string>{"save", "held"};
        EXPECT_EQ(order, expected) << c.name;
    }
}

TEST_F(DataWriterTest, EndingWritesEverySaveStillQueued)
{
    std::string big = "[";
    for (int n = 1; n <= 20000; ++n)
        big += std::string(n > 1 ? "," : "") + R"({"id": )" + std::to_string(n) + R"(, "name": "coin"})";
    const auto collection = list_of(big + "]");
    {
        DataWriter ending(paths, {});
        ending.queue({{collection, nullptr, nullptr}, {}});
    }
    EXPECT_EQ(test::read_file(paths.filename), write_record_list(*collection));
}

// Another program's file put in place at each step of a save, up to the
// first rename: the save lands not at all and names it.
TEST_F(DataWriterTest, AReplacementAtAnyStepBeforeTheRenameIsNeverOverwritten)
{
    const std::vector<std::pair<CommitStep, int>> steps = {
        {CommitStep::Staging, 0}, {CommitStep::Staging, 1}, {CommitStep::Journal, 0}, {CommitStep::Rename, 0}};
    for (const bool both : {false, true}) {
        for (const auto& [step, nth] : steps) {
            if (!both && (step == CommitStep::Journal || nth > 0))
                continue;  // one file: no record, one staging
            SCOPED_TRACE(std::to_string(static_cast<int>(step)) + "/" + std::to_string(nth) + (both ? " two files" : ""));
            ASSERT_TRUE(writer.save_now({{list_of("[]"), list_of("[]"), list_of("[]"), list_of("[]")}, {}}).result.ok);
            int seen = 0;
            set_commit_step_hook([&, step = step, nth = nth](CommitStep reached) {
                if (reached == step && seen++ == nth)
                    test::write_file(paths.filename, R"([{"theirs": 1}])");
            });
            const SaveOutcome outcome =
                writer.save_now({{list_of(R"([{"id": 1}])"), nullptr, nullptr, both ? list_of(R"([{"s": 1}])") : nullptr}, {}});
            set_commit_step_hook({});
            EXPECT_FALSE(outcome.result.ok);
            EXPECT_EQ(outcome.changed_elsewhere, paths.filename);
            EXPECT_EQ(test::read_file(paths.filename), R"([{"theirs": 1}])");
            EXPECT_EQ(test::read_file(paths.sales_file), "[]");
            EXPECT_FALSE(fs::exists(paths.commit_file));
            writer.accept_as_read(paths.filename);
        }
    }
}

// A write in place that puts back the size and the modification time still
// moves the change time, which no program can set.
TEST_F(DataWriterTest, AWriteInPlaceThatHidesItsTimesIsStillSeen)
{
    ASSERT_TRUE(writer.save_now({{list_of(R"([{"id": 1}])"), nullptr, nullptr}, {}}).result.ok);
    struct stat before {};
    ASSERT_EQ(::stat(paths.filename.c_str(), &before), 0);
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    {
        std::FILE* file = std::fopen(paths.filename.c_str(), "r+");
        ASSERT_TRUE(file);
        std::fputs("[{\"id\": 7}", file);
        std::fclose(file);
    }
    const struct timespec times[2] = {before.st_atim, before.st_mtim};
    ASSERT_EQ(::utimensat(AT_FDCWD, paths.filename.c_str(), times, 0), 0);
    const std::string theirs = test::read_file(paths.filename);
    ASSERT_EQ(theirs.size(), static_cast<size_t>(before.st_size));
    // The same list as ours: left as theirs, to be read again; a list changed here: refused.
    const SaveOutcome same = writer.save_now({{list_of(R"([{"id": 1}])"), nullptr, nullptr}, {}});
    EXPECT_EQ(same.outdated, std::vector<std::string>{paths.filename});
    EXPECT_EQ(test::read_file(paths.filename), theirs);
    const SaveOutcome changed = writer.save_now({{list_of(R"([{"id": 2}])"), nullptr, nullptr}, {}});
    EXPECT_FALSE(changed.result.ok);
    EXPECT_EQ(changed.changed_elsewhere, paths.filename);
    EXPECT_EQ(test::read_file(paths.filename), theirs);
}

// Another program replaces the collection at random moments while saves of
// 12,000 holdings run: each replacement is either refused at once or still
// in place, and then the next save asks. None is overwritten unseen.
TEST_F(DataWriterTest, ReplacementsAtRandomMomentsDuringSavesAreNeverLost)
{
    const auto holdings = [](int round) {
        std::string json = "[";
        for (int n = 1; n <= 12000; ++n)
            json += std::string(n > 1 ? "," : "") + R"({"id": )" + std::to_string(n) +
                    R"(, "name": "American Silver Eagle", "metal_type": "Silver", "quantity": )" +
                    std::to_string(1 + (n + round) % 20) +
                    R"(, "weight": 31.103, "purity": 0.999, "purchase_price": 35.5, "purchase_currency": "USD",
                    "purchase_date": "2024-02-20", "date_added": "2024-02-20 10:00:00"})";
        return list_of(json + "]");
    };
    ASSERT_TRUE(writer.save_now({{holdings(0), nullptr, nullptr}, {}}).result.ok);
    const auto started = std::chrono::steady_clock::now();
    ASSERT_TRUE(writer.save_now({{holdings(1), nullptr, nullptr}, {}}).result.ok);
    const auto save_time = std::chrono::steady_clock::now() - started;
    const long span_us =
        std::max<long>(1000, static_cast<long>(std::chrono::duration_cast<std::chrono::microseconds>(save_time).count()));

    std::mt19937 random(20261217);
    int refused = 0;
    int kept = 0;
    int lost = 0;
    constexpr int kReplacements = 100;
    for (int round = 0; round < kReplacements; ++round) {
        const auto list = holdings(round + 2);
        const std::string theirs = R"([{"replacement": )" + std::to_string(round) + "}]";
        const long wait_us = std::uniform_int_distribution<long>(0, span_us)(random);
        std::future<SaveOutcome> saving = writer.save_later({{list, nullptr, nullptr}, {}});
        std::this_thread::sleep_for(std::chrono::microseconds(wait_us));
        test::write_file(paths.filename + ".theirs", theirs);
        ASSERT_EQ(::rename((paths.filename + ".theirs").c_str(), paths.filename.c_str()), 0);
        const SaveOutcome outcome = saving.get();
        if (!outcome.result.ok) {
            EXPECT_EQ(outcome.changed_elsewhere, paths.filename);
            refused += test::read_file(paths.filename) == theirs ? 1 : 0;
        } else if (test::read_file(paths.filename) == theirs) {
            // It landed after the save: the next save of a change made here must ask.
            const SaveOutcome next = writer.save_now({{holdings(round + 1000), nullptr, nullptr}, {}});
            kept += !next.result.ok && next.changed_elsewhere == paths.filename ? 1 : 0;
        } else {
            ++lost;
        }
        writer.accept_as_read(paths.filename);  // the user keeps their own, as "Keep Mine" does
    }
    std::printf("replacements during saves of 12,000 holdings: %d; refused at once: %d; in place and asked at the "
                "next save: %d; lost: %d\n",
                kReplacements, refused, kept, lost);
    EXPECT_EQ(lost, 0);
    EXPECT_EQ(refused + kept, kReplacements);
}

}  // namespace
}  // namespace velmora
