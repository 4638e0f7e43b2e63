// SPDX-License-Identifier: GPL-3.0-or-later
// A restore brings back the attachments of its moment in the same change as
// its data files. Ended at every step, the next start finds the moment
// before or the moment restored, each with its own invoice's bytes, and the
// invoice that stood in place is never lost.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <map>
#include <string>

#include "collection/collection.h"
#include "collection/restore_plan.h"
#include "files/backup.h"
#include "records/collection_ops.h"
#include "files/file_transaction.h"
#include "records/sale_record.h"
#include "support/sales.h"
#include "support/temp_work_dir.h"
#include "vault/sealed_backup.h"

namespace velmora::test {
namespace {

namespace fs = std::filesystem;

constexpr const char* kInvoice = "invoices/invoice_1_k.pdf";
// A fixed moment, because restore_backup finds its backup by the file name that backup_name
// derives from this time; both sides must use the same value.
constexpr std::time_t kBackedUp = 1765700000;
// The sums of what start_folder writes: 5 Kiwi and 3 Roo make 8 pieces, and only the Kiwi carries
// a fee, 25. Change the records there and these must follow.
constexpr std::int64_t kPiecesBought = 8;
constexpr double kFeePaid = 25.0;

void start_folder(const std::string& invoice_bytes)
{
    const DataPaths paths;
    ASSERT_FALSE(create_data_folders(paths).has_value());
    write_file(paths.filename, R"([
 {"id": 1, "name": "Kiwi", "metal_type": "Gold", "quantity": 5, "weight": 31.1035, "purity": 0.9999,
  "purchase_price": 2500, "purchase_currency": "NZD", "purchase_date": "2024-01-15",
  "invoice": "invoices/invoice_1_k.pdf", "purchase_fee": 25},
 {"id": 2, "name": "Roo", "metal_type": "Silver", "quantity": 3, "weight": 31.1, "purity": 0.999,
  "purchase_price": 35.5, "purchase_currency": "AUD", "purchase_date": "2024-02-20"}])");
    write_file(kInvoice, invoice_bytes);
}

void empty_folder()
{
    // This deletes everything in the current directory, so it may run only once a TempWorkDir has
    // made that a throwaway folder.
    for (const auto& entry : fs::directory_iterator(fs::current_path()))
        fs::remove_all(entry.path());
}

// A new file in the invoice's place, as another program's save leaves it:
// the backups' link keeps the old bytes.
void replace_invoice(const std::string& bytes)
{
    // The old name has to go first: writing into the existing file could change the bytes that a
    // backup shares through its link, and the two invoices would no longer differ.
    fs::remove(kInvoice);
    write_file(kInvoice, bytes);
}

void seal_moment(Collection& c)
{
    // Saved first, so the data files that go into the sealed backup match the lists whose
    // attachments are gathered for it.
    c.save();
    ASSERT_TRUE(write_sealed_backup("moment.vmbk", data_folder_members(DataPaths{}, c.lists), "passphrase!!",
                                    KdfParams{1, 1 << 20})
                    .ok);
}

void restore_sealed_moment(Collection& c)
{
    fs::create_directory(".unsealed");
    const SealOutcome read = unseal_backup("moment.vmbk", "passphrase!!", ".unsealed", DataPaths{});
    ASSERT_TRUE(read.ok) << read.error;
    ASSERT_FALSE(c.restore_unsealed(".unsealed", read.names, kBackedUp + 3600));
    remove_tree(".unsealed");
    // The restore changes the files, so the lists are read again; without this the caller would go
    // on working with the collection as it was before.
    c.load();
}

// As the window does it: what stands now is backed up first.
void restore_backup(Collection& c)
{
    ASSERT_FALSE(c.back_up(kBackedUp + 60));
    // The file is picked by the earlier time, kBackedUp, and not by the backup made one line
    // above, which holds the state about to be replaced.
    ASSERT_FALSE(c.restore(plan_restore(DataPaths{}, "backups/" + backup_name(kBackedUp, "bullion_collection.json")), kBackedUp + 120));
    c.load();
}

// What a moment is: its data files, and the bytes of every attachment they name.
struct Moment {
    std::string items;
    std::string sales;
    std::map<std::string, std::string> attachments;
    bool operator==(const Moment&) const = default;
};

Moment moment_now()
{
    const DataPaths paths;
    Collection collection(paths);
    // A new collection loaded from disk stands for the next start of the program. It must come
    // before the files are read below, as a change cut short is settled by then and the reads see
    // its outcome.
    collection.load();
    Moment moment{read_file(paths.filename), fs::exists(paths.sales_file) ? read_file(paths.sales_file) : "", {}};
    for (const std::string& name : attachments_named(collection.lists))
        moment.attachments[name] = fs::exists(name) ? read_file(name) : "(missing)";
    // Checked each time a moment is read, because a sale must not change the totals: with two of
    // the five Kiwi sold, 3 and 3 held and 2 sold still make 8. A restore that mixed items and
    // sales of two moments would break the sum.
    EXPECT_EQ(pieces_accounted(collection.lists), kPiecesBought);
    EXPECT_DOUBLE_EQ(fee_accounted(collection.lists), kFeePaid);
    return moment;
}

struct Scenario {
    const char* name;
    std::function<void(Collection&)> before;
    std::function<void(Collection&)> change;
    const char* in_place;  // what the invoice's own name holds whatever happens, when it is kept
};

void prepare(Collection& collection, const Scenario& scenario)
{
    // Run before every attempt, in the parent and in each child, so that each starts from the same
    // folder whatever the attempt before left behind.
    empty_folder();
    start_folder("%PDF then");
    collection.load();
    scenario.before(collection);
    collection.save();
}

// Each scenario first runs to its end, which gives the moments before and after and the number of
// commit steps. It then runs again once for each step in a child process that ends there, and the
// parent opens the folder that is left and compares it with the two moments.
TEST(RestoreAttachmentsKill, EveryStepLeavesOneMomentWithItsOwnInvoice)
{
    TempWorkDir dir;
    const std::vector<Scenario> scenarios = {
        {"encrypted backup whose invoice differs from the one in place",
         [](Collection& c) {
             seal_moment(c);
             replace_invoice("%PDF now");
             // The sale comes after the backup, so the data files differ from the backed up ones
             // as well as the invoice, and the restore has to change them all.
             c.record_sale(0, nzd_sale(2, 2600), 1765790000);
         },
         restore_sealed_moment, "%PDF now"},
        {"encrypted backup of an invoice since taken off",
         [](Collection& c) {
             // The backup must be made while the item still names its invoice; after the removal
             // below, only the backup can bring it back.
             seal_moment(c);
             c.record_sale(0, nzd_sale(2, 2600), 1765790000);
             ASSERT_TRUE(c.remove_attachment(0, "invoice", true));
         },
         restore_sealed_moment, nullptr},
        {"backup whose invoice differs from the one in place",
         [](Collection& c) {
             ASSERT_FALSE(c.back_up(kBackedUp));
             replace_invoice("%PDF now");
             c.record_sale(0, nzd_sale(2, 2600), 1765790000);
         },
         restore_backup, "%PDF now"},
        {"backup of an invoice since taken off",
         [](Collection& c) {
             ASSERT_FALSE(c.back_up(kBackedUp));
             c.record_sale(0, nzd_sale(2, 2600), 1765790000);
             ASSERT_TRUE(c.remove_attachment(0, "invoice", true));
         },
         restore_backup, nullptr},
    };
    int kill_points = 0;
    int consistent = 0;
    for (const Scenario& scenario : scenarios) {
        SCOPED_TRACE(scenario.name);
        Moment moments[2];
        int steps = 0;
        {
            Collection collection{DataPaths{}};
            prepare(collection, scenario);
            moments[0] = moment_now();
            // Set only after prepare, whose own saves must not be counted. The child sets its hook
            // at the same point, so step numbers mean the same in both.
            set_commit_step_hook([&steps](CommitStep) { ++steps; });
            scenario.change(collection);
            // Cleared before the folder is read, so that a commit made while loading does not add
            // to the count.
            set_commit_step_hook({});
            moments[1] = moment_now();
        }
        // If both moments were alike, the comparison after each kill would prove nothing.
        ASSERT_NE(moments[0].items, moments[1].items);
        for (const auto& [name, bytes] : moments[1].attachments)
            EXPECT_EQ(bytes, "%PDF then") << name;
        ASSERT_GE(steps, 6) << "the invoice and both data files land as one change";
        for (int kill_at = 0; kill_at < steps; ++kill_at) {
            // The child inherits the current directory and works in the same folder; the parent
            // waits for it to end before reading, so the two never use the folder at once.
            const pid_t pid = ::fork();
            ASSERT_GE(pid, 0);
            if (pid == 0) {
                Collection collection{DataPaths{}};
                prepare(collection, scenario);
                std::atomic<int> step = 0;
                set_commit_step_hook([&step, kill_at](CommitStep) {
                    // The step is compared before it is raised, so kill_at 0 ends at the first
                    // step. _exit runs no destructors or exit handlers, so nothing is tidied up,
                    // much as in a sudden end, and the parent's temporary folder stays.
                    if (step++ == kill_at)
                        ::_exit(0);
                });
                // Coming back from this call means the chosen step was never reached; the exit
                // code 3 then fails the parent's check for 0.
                scenario.change(collection);
                ::_exit(3);
            }
            int status = 0;
            ::waitpid(pid, &status, 0);
            ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "step " << kill_at;
            ++kill_points;
            const Moment now = moment_now();
            const bool whole = now == moments[0] || now == moments[1];
            EXPECT_TRUE(whole) << "killed at step " << kill_at << " leaves a folder of neither moment";
            EXPECT_FALSE(fs::exists(DataPaths{}.commit_file)) << "step " << kill_at;
            // Where the invoice was taken off there is no fixed expectation for its name, since
            // the restore may or may not have put it back by this step.
            if (scenario.in_place) {
                EXPECT_EQ(read_file(kInvoice), scenario.in_place) << "step " << kill_at;
            }
            consistent += whole ? 1 : 0;
        }
    }
    std::printf("kill points tried: %d, folders of one moment with its own attachments: %d\n", kill_points,
                consistent);
    EXPECT_EQ(consistent, kill_points);
}

// Another folder's encrypted backup restored over this one, then this
// folder's moment just before it: each time the data names its own invoice.
TEST(RestoreAttachments, AnotherFoldersBackupAndBackAgainEachKeepTheirOwnInvoice)
{
    TempWorkDir dir;
    // Both folders use the same ids and the same invoice name with different bytes, so restoring
    // one over the other has to settle a clash of names.
    fs::create_directory("other");
    fs::current_path("other");
    start_folder("%PDF theirs");
    {
        Collection theirs{DataPaths{}};
        theirs.load();
        theirs.record_sale(1, nzd_sale(1, 2600), 1765790000);
        seal_moment(theirs);
    }
    fs::current_path("..");
    fs::rename("other/moment.vmbk", "moment.vmbk");
    start_folder("%PDF mine");

    Collection mine{DataPaths{}};
    mine.load();
    ASSERT_FALSE(mine.back_up(kBackedUp));
    const Moment before = moment_now();
    EXPECT_EQ(before.attachments.at(kInvoice), "%PDF mine");

    restore_sealed_moment(mine);
    const Moment theirs = moment_now();
    ASSERT_EQ(theirs.attachments.size(), 1u);
    // The name is taken by my invoice with other bytes, so theirs comes in under a new one and
    // their item must point to it.
    const auto& [renamed, bytes] = *theirs.attachments.begin();
    EXPECT_TRUE(renamed.starts_with("invoices/invoice_1_k_restored_") && renamed.ends_with(".pdf")) << renamed;
    EXPECT_EQ(bytes, "%PDF theirs");
    EXPECT_EQ(read_file(kInvoice), "%PDF mine");
    EXPECT_EQ(mine.lists.sales.size(), 1u);

    restore_backup(mine);
    const Moment back = moment_now();
    EXPECT_EQ(back.items, before.items);
    EXPECT_EQ(back.attachments, before.attachments);
    // Not compared with the earlier moment's sales, because moment_now gives empty text when there
    // is no sales file, while here the file exists and holds an empty list.
    EXPECT_EQ(back.sales, "[]") << "their sale is set aside: that moment had none";

    // And forward again: their invoice comes back beside mine once more.
    restore_sealed_moment(mine);
    // Only the sales and the invoice's bytes are compared with the first restore: the items hold
    // the invoice's new name, which need not be the same the second time.
    const Moment again = moment_now();
    EXPECT_EQ(again.sales, theirs.sales);
    ASSERT_EQ(again.attachments.size(), 1u);
    EXPECT_EQ(again.attachments.begin()->second, "%PDF theirs");
    EXPECT_EQ(read_file(kInvoice), "%PDF mine");
}

}  // namespace
}  // namespace velmora::test
