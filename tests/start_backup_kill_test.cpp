// SPDX-License-Identifier: GPL-3.0-or-later
// A large collection's start-up backup copies the collection only after the
// first price cycle's save. A sale right after start, its commit cut off at
// every step (or the process ended before the copy was made): the next start
// finds every piece held or sold once, the fee counted once, the attachments
// in place, and the start-up backup holding the files as they were at start.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <thread>

#include "collection/collection.h"
#include "files/backup.h"
#include "files/data_writer.h"
#include "files/file_transaction.h"
#include "support/sales.h"
#include "support/kill_holdings.h"
#include "support/temp_work_dir.h"

namespace velmora::test {
namespace {

namespace fs = std::filesystem;

constexpr const char* kItems = kKillHoldings;
constexpr const char* kHistory = R"([{"timestamp": "2026-12-01 10:00:00", "currency": "NZD", "gold_price": 4000.0}])";
constexpr std::time_t kStart = 1765700000;

void start_folder()
{
    for (const auto& entry : fs::directory_iterator(fs::current_path()))
        fs::remove_all(entry.path());
    const DataPaths paths;
    ASSERT_FALSE(create_data_folders(paths).has_value());
    // In the writer's own form: the first cycle's save then leaves it alone.
    write_file(paths.filename, write_record_list(parse_list(kItems)));
    write_file(paths.price_history_file, kHistory);
    write_file(paths.custom_items_file, write_record_list(RecordList{}));
    write_file(paths.sales_file, write_record_list(RecordList{}));
    write_file(paths.locations_file, write_record_list(RecordList{}));
    write_file(paths.invoices_dir + "/invoice_1_k.pdf", "%PDF invoice");
    write_file(paths.images_dir + "/image_1_k.jpg", "JPEG picture");
}

PriceResult a_cycle()
{
    PriceResult result;
    result.currency = "NZD";
    result.record = true;
    result.prices = {Number::of_real(4100), Number::of_real(52), Number::of_real(1600), Number::of_real(1500),
                     Number::of_real(7)};
    return result;
}

// The start as the window makes it: load, the start-up backup held for the
// first cycle, the cycle's record (its save goes ahead of the copy).
void wait_until_changed(const std::string& path, const std::string& was)
{
    for (int i = 0; i < 500 && read_file(path) == was; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
}

void start_and_record_a_cycle(Collection& collection)
{
    collection.records_for_background_save = 1;  // the large collection's way
    collection.load();
    collection.back_up_in_background(kStart, [](const FileResult&) {});
    collection.record_prices(a_cycle(), kStart + 5);
    // Its save ahead of the copy; renamed into place, it takes no further step.
    wait_until_changed(DataPaths{}.price_history_file, kHistory);
}

TEST(StartBackupKill, ASaleRightAfterStartLandsWholeAndTheBackupHoldsTheStart)
{
    TempWorkDir dir;
    const DataPaths paths;
    // The sale's commit, counted once whole.
    start_folder();
    const std::string items_at_start = read_file(paths.filename);
    int steps = 0;
    std::string items_after_sale;
    {
        Collection collection(paths);
        start_and_record_a_cycle(collection);
        set_commit_step_hook([&steps](CommitStep) { ++steps; });
        collection.record_sale(0, nzd_sale(2, 2600), kStart + 30);
        collection.save_change();
        collection.finish_saves();
        set_commit_step_hook({});
        items_after_sale = read_file(paths.filename);
    }
    ASSERT_NE(read_file(paths.price_history_file), kHistory);  // the cycle was recorded
    ASSERT_GE(steps, 5);
    ASSERT_NE(items_after_sale, items_at_start);

    // -1: ended once the cycle's save is on disk, before the held copy ran.
    for (int kill_at = -1; kill_at < steps; ++kill_at) {
        start_folder();
        const pid_t pid = ::fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            Collection collection(paths);
            start_and_record_a_cycle(collection);
            if (kill_at < 0)
                ::_exit(0);
            std::atomic<int> step = 0;
            set_commit_step_hook([&step, kill_at](CommitStep) {
                if (step++ == kill_at)
                    ::_exit(0);
            });
            collection.record_sale(0, nzd_sale(2, 2600), kStart + 30);
            collection.save_change();
            collection.finish_saves();
            ::_exit(3);  // the kill point was never reached
        }
        int status = 0;
        ::waitpid(pid, &status, 0);
        ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "step " << kill_at;

        // The next start.
        Collection collection(paths);
        collection.load();
        const std::string items = read_file(paths.filename);
        EXPECT_TRUE(items == items_at_start || items == items_after_sale) << "step " << kill_at;
        EXPECT_EQ(pieces_accounted(collection.lists), 8) << "step " << kill_at;
        EXPECT_DOUBLE_EQ(fee_accounted(collection.lists), 25.0) << "step " << kill_at;
        EXPECT_FALSE(fs::exists(paths.commit_file)) << "step " << kill_at;
        EXPECT_TRUE(fs::exists("invoices/invoice_1_k.pdf")) << "step " << kill_at;
        EXPECT_TRUE(fs::exists("item_images/image_1_k.jpg")) << "step " << kill_at;
        // What the start-up backup holds is the start: never the cycle's snapshot nor the sale.
        const std::string history_copy = paths.backup_dir + "/" + backup_name(kStart, "price_history.json");
        const std::string items_copy = paths.backup_dir + "/" + backup_name(kStart, "bullion_collection.json");
        EXPECT_EQ(read_file(history_copy), kHistory) << "step " << kill_at;
        if (kill_at >= 0) {  // the sale's save let the copy go first
            EXPECT_EQ(read_file(items_copy), items_at_start) << "step " << kill_at;
            EXPECT_TRUE(fs::exists(paths.backup_dir + "/invoices/invoice_1_k.pdf")) << "step " << kill_at;
        } else if (fs::exists(items_copy)) {
            EXPECT_EQ(read_file(items_copy), items_at_start);
        }
    }
}

}  // namespace
}  // namespace velmora::test
