// SPDX-License-Identifier: GPL-3.0-or-later
// A big collection's change is saved while the caller goes on: changes made
// while the disk is slow are written by one next save, and none is lost.
#include <gtest/gtest.h>

#include <atomic>
#include <future>
#include <mutex>
#include <vector>

#include "collection/collection.h"
#include "files/file_transaction.h"
#include "json/json_writer.h"
#include "support/temp_work_dir.h"

namespace velmora {
namespace {

using test::read_file;
using test::write_file;

const char* kItems = R"([{"id": 1, "name": "Alpha", "metal_type": "Gold", "weight": 31.1, "purity": 0.9999,
  "purchase_price": 2500},
 {"id": 2, "name": "Bravo", "metal_type": "Silver", "weight": 31.1, "purity": 0.999, "purchase_price": 40},
 {"id": 3, "name": "Charlie", "metal_type": "Gold", "weight": 15.55, "purity": 0.9999, "purchase_price": 1300}])";

// As the window does: every change hands its save to the writer.
class SavesEachChange final : public CollectionListener {
public:
    explicit SavesEachChange(Collection& collection) : collection_(collection) {}
    void on_collection_changed(const Change&) override { collection_.save_change(); }

private:
    Collection& collection_;
};

// The first staged file of any commit waits until the test lets it go.
class SlowDisk {
public:
    SlowDisk()
    {
        set_commit_step_hook([this](CommitStep step) {
            if (step != CommitStep::Staging || staged_++ != 0)
                return;
            held_.set_value();
            go_on_.wait();
        });
    }
    ~SlowDisk()
    {
        let_go();
        set_commit_step_hook({});
    }
    void wait_until_held() { held_.get_future().wait(); }
    void let_go()
    {
        if (!released_.exchange(true))
            release_.set_value();
    }

private:
    std::atomic<int> staged_{0};
    std::atomic<bool> released_{false};
    std::promise<void> held_;
    std::promise<void> release_;
    std::shared_future<void> go_on_ = release_.get_future().share();
};

class ChangeSave : public ::testing::Test {
protected:
    void SetUp() override
    {
        write_file(paths.filename, test::python_json_dump(kItems));
        collection.load();
        collection.finish_saves();
        collection.records_for_background_save = 0;
        collection.add_listener(&saver);
    }
    std::vector<SaveOutcome> outcomes_told()
    {
        std::lock_guard lock(told_lock);
        return told;
    }

    test::TempWorkDir dir;
    DataPaths paths;
    std::mutex told_lock;
    std::vector<SaveOutcome> told;
    Collection collection{paths, [this](const SaveOutcome& outcome) {
                              std::lock_guard lock(told_lock);
                              told.push_back(outcome);
                          }};
    SavesEachChange saver{collection};
};

TEST_F(ChangeSave, ChangesWhileTheDiskIsSlowAreWrittenByOneNextSave)
{
    SlowDisk disk;
    ASSERT_TRUE(collection.delete_item(0));
    disk.wait_until_held();  // the first save is at the disk, holding nothing else

    // None of these waits for that save: each returns while it is held.
    ASSERT_TRUE(collection.delete_item(0));
    ASSERT_TRUE(collection.undo().has_value());
    ASSERT_TRUE(collection.duplicate_item(1, 1700000000));
    ASSERT_TRUE(collection.move_item(0, 2));
    EXPECT_EQ(read_file(paths.filename), test::python_json_dump(kItems)) << "nothing is written yet";
    EXPECT_TRUE(outcomes_told().empty());

    disk.let_go();
    collection.finish_saves();
    EXPECT_EQ(read_file(paths.filename), write_record_list(collection.lists.bullion_items));
    const std::vector<SaveOutcome> outcomes = outcomes_told();
    // The held save and one more for the four changes made while it wrote.
    ASSERT_EQ(outcomes.size(), 2u);
    for (const SaveOutcome& outcome : outcomes)
        EXPECT_TRUE(outcome.result.ok) << outcome.result.error;
    EXPECT_LT(outcomes[0].number, outcomes[1].number);
    EXPECT_EQ(collection.lists.bullion_items.size(), 3u);
}

TEST_F(ChangeSave, UndoAndRedoOfEveryChangeMadeWhileHeldEndAsTheFilesSay)
{
    SlowDisk disk;
    ASSERT_TRUE(collection.delete_item(2));
    disk.wait_until_held();
    ASSERT_TRUE(collection.undo().has_value());
    ASSERT_TRUE(collection.redo().has_value());
    ASSERT_TRUE(collection.undo().has_value());
    disk.let_go();
    collection.finish_saves();
    EXPECT_EQ(read_file(paths.filename), test::python_json_dump(kItems));
    EXPECT_EQ(outcomes_told().size(), 2u);
}

TEST_F(ChangeSave, AFailedSaveIsToldAndTheNextChangeWritesEverything)
{
    // A folder where the commit record goes: every commit fails before a rename.
    std::filesystem::create_directory(paths.commit_file);
    ASSERT_TRUE(collection.delete_item(0));
    collection.finish_saves();
    ASSERT_EQ(outcomes_told().size(), 1u);
    EXPECT_FALSE(outcomes_told()[0].result.ok);
    EXPECT_EQ(read_file(paths.filename), test::python_json_dump(kItems));

    std::filesystem::remove(paths.commit_file);
    ASSERT_TRUE(collection.delete_item(0));
    collection.finish_saves();
    ASSERT_EQ(outcomes_told().size(), 2u);
    EXPECT_TRUE(outcomes_told()[1].result.ok);
    EXPECT_EQ(read_file(paths.filename), write_record_list(collection.lists.bullion_items));
}

}  // namespace
}  // namespace velmora
