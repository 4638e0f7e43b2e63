// SPDX-License-Identifier: GPL-3.0-or-later
// The writer thread: the bytes it writes, the files it leaves alone, the
// order of its saves and how it tells of a failure.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <mutex>
#include <thread>
#include <vector>

#include "store/data_writer.h"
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

    // A file someone else replaced is not overwritten: the save names it and
    // writes nothing, not even the files beside it.
    test::write_file(paths.filename, "changed by hand");
    const FileStamp history_now = stamp_of(paths.price_history_file);
    const SaveOutcome refused = writer.save_now({{collection, nullptr, history}, {}});
    EXPECT_FALSE(refused.result.ok);
    EXPECT_EQ(refused.changed_elsewhere, paths.filename);
    EXPECT_EQ(test::read_file(paths.filename), "changed by hand");
    EXPECT_EQ(stamp_of(paths.price_history_file), history_now);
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

}  // namespace
}  // namespace velmora
