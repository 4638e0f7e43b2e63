// SPDX-License-Identifier: GPL-3.0-or-later
// A sale, its undo and its redo, and a restore write the collection and the sales files.
// The process is ended at every step of that commit; the next start must find
// every sold piece either still held or sold, never both and never neither.
#include <gtest/gtest.h>

#include <atomic>

#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "collection/collection.h"
#include "files/backup.h"
#include "files/file_transaction.h"
#include "records/location_record.h"
#include "records/sale_record.h"
#include "support/sales.h"
#include "support/kill_holdings.h"
#include "support/temp_work_dir.h"
#include "vault/sealed_backup.h"

namespace velmora::test {
namespace {

namespace fs = std::filesystem;

constexpr const char* kItems = kKillHoldings;
constexpr std::int64_t kPiecesBought = kKillPiecesBought;
constexpr double kFeePaid = kKillFeePaid;
constexpr std::time_t kBackedUp = 1765700000;

// Saves after every change, as the window does: waited for, or (a big
// collection's way) handed to the writer while the caller goes on.
class SavesEveryChange final : public CollectionListener {
public:
    explicit SavesEveryChange(Collection& collection, bool handed_over = false)
        : collection_(collection), handed_over_(handed_over)
    {
        collection_.add_listener(this);
    }
    ~SavesEveryChange() override { collection_.remove_listener(this); }
    void on_collection_changed(const Change&) override
    {
        if (handed_over_)
            collection_.save_change();
        else
            collection_.save();
    }

private:
    Collection& collection_;
    bool handed_over_;
};

struct Scenario {
    const char* name;
    std::function<void(Collection&)> before;  // run whole, before the kills start
    std::function<void(Collection&)> change;  // the change whose commit is cut off
    bool two_files = true;                    // the change writes two files as one commit
    std::int64_t pieces_added = 0;            // pieces beyond those bought once the change lands (an import)
    std::int64_t pieces_before = 0;           // pieces beyond those bought before it (an import undone)
};

// A location the pieces can be moved to, and the vault of id 2 beside it.
void add_locations(Collection& c)
{
    c.add_location(check_location(1, {"Home safe", "Home safe", "", "", "", ""}, c.lists.locations).record);
    c.add_location(check_location(2, {"City vault", "Vault company", "50000", "NZD", "P-1", ""}, c.lists.locations).record);
}

void start_folder()
{
    for (const auto& entry : fs::directory_iterator(fs::current_path()))
        fs::remove_all(entry.path());
    const DataPaths paths;
    ASSERT_FALSE(create_data_folders(paths).has_value());
    write_file(paths.filename, kItems);
    write_file(paths.invoices_dir + "/invoice_1_k.pdf", "%PDF invoice");
    write_file(paths.images_dir + "/image_1_k.jpg", "JPEG picture");
}

// Loads the folder and runs the scenario's preparation whole.
void prepare(Collection& collection, const Scenario& scenario)
{
    collection.load();
    SavesEveryChange saves(collection);
    scenario.before(collection);
    collection.save();
}

// The files after the scenario's preparation, and after its change.
struct Moments {
    std::string items[2];
    std::string sales[2];
    std::string locations[2];
    int steps = 0;  // commit steps the change passes
};

Moments run_whole(const Scenario& scenario, bool handed_over)
{
    Moments moments;
    start_folder();
    const DataPaths paths;
    Collection collection(paths);
    prepare(collection, scenario);
    SavesEveryChange saves(collection, handed_over);
    moments.items[0] = read_file(paths.filename);
    moments.sales[0] = fs::exists(paths.sales_file) ? read_file(paths.sales_file) : "";
    moments.locations[0] = fs::exists(paths.locations_file) ? read_file(paths.locations_file) : "";
    set_commit_step_hook([&moments](CommitStep) { ++moments.steps; });
    scenario.change(collection);
    collection.finish_saves();
    set_commit_step_hook({});
    moments.items[1] = read_file(paths.filename);
    moments.sales[1] = fs::exists(paths.sales_file) ? read_file(paths.sales_file) : "";
    moments.locations[1] = fs::exists(paths.locations_file) ? read_file(paths.locations_file) : "";
    return moments;
}

// The folder as it is now, sealed into an encrypted backup with a quick key.
void seal_moment(Collection& c)
{
    ASSERT_TRUE(
        write_sealed_backup("moment.vmbk", data_folder_members(DataPaths{}, c.lists), "passphrase!!", KdfParams{1, 1 << 20})
            .ok);
}

// That backup unsealed and restored.
void restore_sealed_moment(Collection& c)
{
    fs::create_directory(".unsealed");
    const SealOutcome read = unseal_backup("moment.vmbk", "passphrase!!", ".unsealed", DataPaths{});
    ASSERT_TRUE(read.ok) << read.error;
    c.restore_unsealed(".unsealed", read.names, kBackedUp);
}

// The Kiwi split over two locations, then 4 of its 5 pieces sold by product:
// the 3 of the first line whole, 1 of the second, one sale each.
void split_kiwi(Collection& c)
{
    add_locations(c);
    c.move_pieces(0, 2, 2);
}
void sell_kiwi_by_product(Collection& c)
{
    Collection::Disposal disposal;
    disposal.method = "fifo";
    disposal.takes = {{0, 3}, {1, 1}};
    disposal.sale = nzd_sale(4, 2600);
    disposal.sale.sale_fee = Number::of_real(40);
    ASSERT_TRUE(c.record_disposal(disposal, 1765790000));
}

// Four pieces of a bar brought in by an import that names a location not yet kept.
void import_bar_to_a_new_location(Collection& c)
{
    RecordList rows = parse_list(R"([{"id": 3, "name": "Bar", "metal_type": "Silver", "quantity": 4,
      "weight": 1000.0, "purity": 0.999, "purchase_price": 1500.0, "date_added": "2025-01-01 10:00:00"}])");
    RecordList made = place_by_name(rows, {"Garage safe"}, c.lists.locations);
    c.add_items_and_locations(std::move(rows), std::move(made), "Import of 1 Item");
}

TEST(CommitKill, EveryStepOfASaleItsCorrectionUndoAndRedoLeavesPiecesHeldOrSoldNeverBoth)
{
    TempWorkDir dir;
    const std::vector<Scenario> scenarios = {
        {"sale of part", [](Collection&) {}, [](Collection& c) { c.record_sale(0, nzd_sale(2, 2600), 1765790000); }},
        {"sale of a whole holding", [](Collection&) {}, [](Collection& c) { c.record_sale(0, nzd_sale(5, 2600), 1765790000); }},
        {"undo of a sale of part", [](Collection& c) { c.record_sale(0, nzd_sale(2, 2600), 1765790000); },
         [](Collection& c) { c.undo(); }},
        {"undo of a whole sale", [](Collection& c) { c.record_sale(0, nzd_sale(5, 2600), 1765790000); },
         [](Collection& c) { c.undo(); }},
        {"restore of the moment before a sale",
         [](Collection& c) {
             c.save();
             c.back_up(kBackedUp);
             c.record_sale(0, nzd_sale(2, 2600), 1765790000);
         },
         [](Collection& c) {
             c.restore(plan_restore(DataPaths{}, "backups/" + backup_name(kBackedUp, "bullion_collection.json")), kBackedUp + 120);
         }},
        // No sales file was backed up then: the sales of now are set aside, never
        // counted beside the holdings they were taken from.
        {"restore of a moment before the first sale",
         [](Collection& c) {
             c.back_up(kBackedUp);
             c.record_sale(0, nzd_sale(2, 2600), 1765790000);
         },
         [](Collection& c) {
             c.back_up(kBackedUp + 60);
             ASSERT_FALSE(
                 c.restore(plan_restore(DataPaths{}, "backups/" + backup_name(kBackedUp, "bullion_collection.json")), kBackedUp + 120));
         }},
        {"restore of an encrypted backup of the moment before the first sale",
         [](Collection& c) {
             seal_moment(c);
             c.record_sale(0, nzd_sale(2, 2600), 1765790000);
         },
         restore_sealed_moment},
        {"restore of an encrypted backup of the moment before a sale",
         [](Collection& c) {
             c.save();
             write_file("settings.json", "{}");
             seal_moment(c);
             c.record_sale(0, nzd_sale(2, 2600), 1765790000);
         },
         restore_sealed_moment},
        {"delete of a sale of part", [](Collection& c) { c.record_sale(0, nzd_sale(2, 2600), 1765790000); },
         [](Collection& c) { c.delete_sale(0); }},
        {"delete of a whole sale", [](Collection& c) { c.record_sale(0, nzd_sale(5, 2600), 1765790000); },
         [](Collection& c) { c.delete_sale(0); }},
        {"edit of a sale", [](Collection& c) { c.record_sale(0, nzd_sale(2, 2600), 1765790000); },
         [](Collection& c) { c.edit_sale(0, nzd_sale(3, 2600)); }},
        // A sale that cannot be counted (no such day) put right from the window.
        {"delete of a sale that cannot be counted",
         [](Collection& c) {
             c.record_sale(0, nzd_sale(2, 2600), 1765790000);
             c.lists.sales[0].set("sale_date", JsonValue::text("2026-02-30"));
         },
         [](Collection& c) { c.delete_sale(0); }},
        {"edit of a sale that cannot be counted",
         [](Collection& c) {
             c.record_sale(0, nzd_sale(2, 2600), 1765790000);
             c.lists.sales[0].set("sale_date", JsonValue::text("2026-02-30"));
         },
         [](Collection& c) { c.edit_sale(0, nzd_sale(3, 2600)); }},
        {"redo of a whole sale",
         [](Collection& c) {
             c.record_sale(0, nzd_sale(5, 2600), 1765790000);
             c.undo();
         },
         [](Collection& c) { c.redo(); }},
        // Pieces moved without a sale: a split holding and its fee, never counted twice.
        {"move of part to a vault", add_locations, [](Collection& c) { c.move_pieces(0, 2, 2); }, false},
        {"move of all to a vault", add_locations, [](Collection& c) { c.move_pieces(0, 5, 2); }, false},
        {"undo of a move of part",
         [](Collection& c) {
             add_locations(c);
             c.move_pieces(0, 2, 2);
         },
         [](Collection& c) { c.undo(); }, false},
        {"a sale from a split holding",
         [](Collection& c) {
             add_locations(c);
             c.move_pieces(0, 2, 2);
         },
         [](Collection& c) { c.record_sale(1, nzd_sale(1, 2600), 1765790000); }},
        {"an import naming a location that does not exist yet",
         add_locations,
         import_bar_to_a_new_location, true, 4},
        {"undo of an import that made a location",
         [](Collection& c) {
             add_locations(c);
             import_bar_to_a_new_location(c);
         },
         [](Collection& c) { c.undo(); }, true, 0, 4},
        {"a sale by product across two holdings", split_kiwi, sell_kiwi_by_product},
        {"undo of a sale by product",
         [](Collection& c) {
             split_kiwi(c);
             sell_kiwi_by_product(c);
         },
         [](Collection& c) { c.undo(); }},
        {"delete of a sale by product",
         [](Collection& c) {
             split_kiwi(c);
             sell_kiwi_by_product(c);
         },
         [](Collection& c) { c.delete_sale(1); }},
        {"removal of a location its pieces leave for another",
         [](Collection& c) {
             add_locations(c);
             c.move_pieces(0, 2, 2);
         },
         [](Collection& c) { c.remove_location(1, Collection::PiecesGoTo{1}); }},
        {"undo of a location's removal",
         [](Collection& c) {
             add_locations(c);
             c.move_pieces(0, 2, 2);
             c.remove_location(1, Collection::PiecesGoTo{1});
         },
         [](Collection& c) { c.undo(); }},
    };
    int kill_points = 0;
    int consistent = 0;
    // Each change saved as a small collection's is (waited for) and as a big
    // one's is (handed to the writer, which is killed on its own thread).
    for (const bool handed_over : {false, true})
    for (const Scenario& scenario : scenarios) {
        const Moments moments = run_whole(scenario, handed_over);
        ASSERT_GE(moments.steps, scenario.two_files ? 5 : 1) << scenario.name << ": the change's commit steps";
        ASSERT_NE(moments.items[0], moments.items[1]) << scenario.name;
        for (int kill_at = 0; kill_at < moments.steps; ++kill_at) {
            start_folder();
            const pid_t pid = ::fork();
            ASSERT_GE(pid, 0);
            if (pid == 0) {
                const DataPaths paths;
                Collection collection(paths);
                prepare(collection, scenario);
                SavesEveryChange saves(collection, handed_over);
                std::atomic<int> step = 0;
                set_commit_step_hook([&step, kill_at](CommitStep) {
                    if (step++ == kill_at)
                        ::_exit(0);
                });
                scenario.change(collection);
                collection.finish_saves();
                ::_exit(3);  // the kill point was never reached
            }
            int status = 0;
            ::waitpid(pid, &status, 0);
            ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << scenario.name << " step " << kill_at;
            ++kill_points;

            // The next start.
            const DataPaths paths;
            Collection collection(paths);
            collection.load();
            const std::string items = read_file(paths.filename);
            const std::string sales = fs::exists(paths.sales_file) ? read_file(paths.sales_file) : "";
            const std::string locations = fs::exists(paths.locations_file) ? read_file(paths.locations_file) : "";
            const bool before =
                items == moments.items[0] && sales == moments.sales[0] && locations == moments.locations[0];
            const bool after = items == moments.items[1] && sales == moments.sales[1] && locations == moments.locations[1];
            EXPECT_TRUE(before || after) << scenario.name << ": killed at step " << kill_at
                                         << " leaves a folder of neither moment";
            const std::int64_t pieces =
                kPiecesBought + (after && !before ? scenario.pieces_added : scenario.pieces_before);
            EXPECT_EQ(pieces_accounted(collection.lists), pieces) << scenario.name << " step " << kill_at;
            EXPECT_DOUBLE_EQ(fee_accounted(collection.lists), kFeePaid) << scenario.name << " step " << kill_at;
            EXPECT_FALSE(fs::exists(paths.commit_file)) << scenario.name << " step " << kill_at;
            // The attachments the holding names are all still there.
            EXPECT_TRUE(fs::exists("invoices/invoice_1_k.pdf")) << scenario.name << " step " << kill_at;
            EXPECT_TRUE(fs::exists("item_images/image_1_k.jpg")) << scenario.name << " step " << kill_at;
            if ((before || after) && pieces_accounted(collection.lists) == pieces &&
                std::abs(fee_accounted(collection.lists) - kFeePaid) < 1e-9)
                ++consistent;
        }
    }
    std::printf("kill points tried: %d, consistent folders after the next start: %d\n", kill_points, consistent);
    EXPECT_EQ(consistent, kill_points);
}

// A folder an earlier version left: the holding and a later sale's snapshot
// kept the whole fee, and one sale is on no day of the calendar. The load
// mends both files in memory; the first save lands them as one commit. Killed
// at each of its steps, the next start finds the folder unmended or mended,
// never half, and counts the fee once.
TEST(CommitKill, TheFeeMendOfALoadLandsWholeWhenItsSaveIsCutOff)
{
    TempWorkDir dir;
    const char* items = R"([{"id": 1, "name": "Kiwi", "metal_type": "Gold", "quantity": 3, "weight": 31.1035,
      "purity": 0.9999, "purchase_price": 2500, "purchase_currency": "NZD", "purchase_date": "2024-01-15",
      "date_added": "2024-01-15 09:00:00", "invoice": "invoices/invoice_1_k.pdf", "purchase_fee": 25}])";
    auto snapshot = [](int pieces) {
        return R"({"id": 1, "name": "Kiwi", "metal_type": "Gold", "quantity": )" + std::to_string(pieces) +
               R"(, "weight": 31.1035, "purity": 0.9999, "purchase_price": 2500, "purchase_currency": "NZD",
               "purchase_date": "2024-01-15", "date_added": "2024-01-15 09:00:00", "purchase_fee": 25})";
    };
    const std::string sales = R"([{"sale_id": 1, "sale_date": "2025-03-01", "quantity": 2, "sale_price": 2600.0,
      "sale_currency": "NZD", "sale_fee": 0.0, "item": )" + snapshot(8) + R"(},
      {"sale_id": 2, "sale_date": "2025-02-30", "quantity": 3, "sale_price": 2600.0,
      "sale_currency": "NZD", "sale_fee": 0.0, "item": )" + snapshot(6) + "}]";
    auto old_folder = [&] {
        for (const auto& entry : fs::directory_iterator(fs::current_path()))
            fs::remove_all(entry.path());
        const DataPaths paths;
        ASSERT_FALSE(create_data_folders(paths).has_value());
        write_file(paths.filename, items);
        write_file(paths.sales_file, sales);
        write_file(paths.invoices_dir + "/invoice_1_k.pdf", "%PDF invoice");
    };
    const DataPaths paths;
    old_folder();
    int steps = 0;
    {
        Collection collection(paths);
        collection.load();
        ASSERT_EQ(collection.fees_mended, 1u);
        set_commit_step_hook([&steps](CommitStep) { ++steps; });
        ASSERT_TRUE(collection.save().result.ok);
        set_commit_step_hook({});
    }
    const std::string mended_items = read_file(paths.filename), mended_sales = read_file(paths.sales_file);
    ASSERT_GE(steps, 5) << "the mend writes two files as one commit";

    for (int kill_at = 0; kill_at < steps; ++kill_at) {
        old_folder();
        const pid_t pid = ::fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            Collection collection(paths);
            collection.load();
            std::atomic<int> step = 0;
            set_commit_step_hook([&step, kill_at](CommitStep) {
                if (step++ == kill_at)
                    ::_exit(0);
            });
            collection.save();
            ::_exit(3);
        }
        int status = 0;
        ::waitpid(pid, &status, 0);
        ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "step " << kill_at;

        Collection collection(paths);
        collection.load();
        const bool unmended = read_file(paths.filename) == items && read_file(paths.sales_file) == sales;
        const bool mended = read_file(paths.filename) == mended_items && read_file(paths.sales_file) == mended_sales;
        EXPECT_TRUE(unmended || mended) << "killed at step " << kill_at << " leaves half a mend";
        EXPECT_EQ(collection.fees_mended, unmended ? 1u : 0u) << "step " << kill_at;  // never mended twice
        EXPECT_EQ(pieces_accounted(collection.lists), 8) << "step " << kill_at;
        EXPECT_DOUBLE_EQ(fee_accounted(collection.lists), 25.0) << "step " << kill_at;
        EXPECT_FALSE(fs::exists(paths.commit_file)) << "step " << kill_at;
        EXPECT_TRUE(fs::exists("invoices/invoice_1_k.pdf")) << "step " << kill_at;
    }
}

}  // namespace
}  // namespace velmora::test
