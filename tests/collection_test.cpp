// SPDX-License-Identifier: GPL-3.0-or-later
// Every change of the holdings and custom items, its listeners' notice, and
// its undo and redo giving back the files byte for byte.
#include <gtest/gtest.h>

#include <filesystem>
#include <ctime>
#include <functional>
#include <optional>

#include "collection/collection.h"
#include "collection/save_reports.h"
#include "files/data_files.h"
#include "json/json_writer.h"
#include "support/sales.h"
#include "support/temp_work_dir.h"

namespace velmora {
namespace {

namespace fs = std::filesystem;
using test::read_file;
using test::write_file;

// Ids 1..n, a real number, a key order of its own, a unicode name and an
// extra key: all that a save must write back as it found it.
const char* kItems = R"([{"id": 1, "name": "Alpha", "metal_type": "Gold", "weight": 31.0, "purity": 0.9999,
  "purchase_price": 2500, "invoice": "invoices/invoice_1_a.pdf"},
 {"name": "Bravo Coin", "id": 2, "metal_type": "Silver", "weight": 1e3, "purity": 0.999, "purchase_price": 12.5,
  "extra": {"kept": [1, 2.50]}},
 {"id": 3, "name": "Caf\u00e9", "metal_type": "Collectible", "weight": 5, "purity": 1, "purchase_price": 40.0}])";
const char* kCustom = R"([{"name": "Kiwi", "metal_type": "Gold", "weight": 31.1035, "purity": 0.9999},
 {"name": "Fern", "metal_type": "Silver", "weight": 31.1, "purity": 0.999}])";

// Keeps a copy of each notice, so a test can count them and see which list each one named. Tests
// clear the vector themselves before the part they want to count.
class Recorder final : public CollectionListener {
public:
    void on_collection_changed(const Change& change) override { changes.push_back(change); }
    std::vector<Change> changes;
};

// Gives each test a folder holding the two files above and a collection loaded from them, with no
// history yet and one listener.
class CollectionTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The files as python writes them: what every undo must give back.
        write_file(paths.filename, test::python_json_dump(kItems));
        write_file(paths.custom_items_file, test::python_json_dump(kCustom));
        // Fills the lists directly instead of through collection.load(), and before the listener
        // is added, so the recorder starts empty.
        load_all_data(paths, collection.lists);
        collection.add_listener(&recorder);
    }
    // Writes the list in memory to text without touching the disk. Compared with the bytes read
    // from the file, it shows whether a save would give the same file back.
    std::string items_file() const { return write_record_list(collection.lists.bullion_items); }
    std::string custom_file() const { return write_record_list(collection.lists.custom_items); }
    // Joins names and ids in list order, as in "Alpha1 Bravo Coin2 Café3 ". An item without an id
    // would be a null pointer here, so it is called only once the items are numbered.
    std::string names() const
    {
        std::string out;
        for (const JsonValue& item : collection.lists.bullion_items)
            out += record_name(item) + std::to_string(item.find("id")->as_integer()) + " ";
        return out;
    }

    // Members are built in the order declared and destroyed in reverse, so the temporary folder is
    // there before the collection and outlives it.
    test::TempWorkDir dir;
    DataPaths paths;
    Collection collection{paths};
    Recorder recorder;
};

TEST_F(CollectionTest, EveryChangeIsUndoneToTheSameBytesAndRedone)
{
    const std::string items = read_file(paths.filename);
    const std::string custom = read_file(paths.custom_items_file);
    // Loading and writing back must already give the same bytes; otherwise the comparisons after
    // each undo would prove nothing, so the test stops here.
    ASSERT_EQ(items_file(), items);
    // Each row is one change, run from the same starting lists because the loop undoes it again at
    // the end. A null "after" marks a change of the custom items.
    const struct {
        const char* undo_name;
        std::function<bool()> change;
        const char* after;  // the holdings' names and ids after it, when they change
    } cases[] = {
        {"Delete 'Bravo Coin'", [&] { return collection.delete_item(1); }, "Alpha1 Café2 "},
        {"Reorder", [&] { return collection.move_item(0, 2); }, "Bravo Coin1 Café2 Alpha3 "},
        {"Duplicate 'Alpha'", [&] { return collection.duplicate_item(0, 0); }, "Alpha1 Bravo Coin2 Café3 Alpha4 "},
        {"Edit 'Café'",
         [&] {
             // An edit hands over a whole record, so it starts from a copy and changes one key.
             // The undo name quotes the name from before the edit, 'Café' and not 'Medal'.
             JsonValue edited = collection.lists.bullion_items[2];
             edited.set("name", JsonValue::text("Medal"));
             return collection.edit_item(2, std::move(edited));
         },
         "Alpha1 Bravo Coin2 Medal3 "},
        {"Import of 2 Items",
         [&] {
             // The new ids 4 and 5 carry on from the three items held. The call's result is not
             // tested, so the lambda returns true itself to fit the table.
             collection.add_items(test::parse_list(R"([{"id": 4, "name": "D"}, {"id": 5, "name": "E"}])"),
                                  "Import of 2 Items");
             return true;
         },
         "Alpha1 Bravo Coin2 Café3 D4 E5 "},
        {"Delete Custom Item 'Kiwi'", [&] { return collection.delete_custom_item(0); }, nullptr},
        {"Edit Custom Item 'Fern'",
         [&] {
             JsonValue edited = collection.lists.custom_items[1];
             edited.set("weight", JsonValue::real(15.55));
             return collection.edit_custom_item(1, std::move(edited));
         },
         nullptr},
        {"Add Custom Item 'Tui'",
         [&] {
             collection.add_custom_item(test::parse_list(R"([{"name": "Tui", "metal_type": "Gold"}])")[0]);
             return true;
         },
         nullptr},
        {"Clear Custom Items", [&] { return collection.clear_custom_items(); }, nullptr},
    };
    for (const auto& c : cases) {
        // Cleared for each row, so the counts below are exact: one notice after the change, two
        // after its undo.
        recorder.changes.clear();
        ASSERT_TRUE(c.change()) << c.undo_name;
        const bool on_items = c.after != nullptr;
        if (on_items)
            EXPECT_EQ(names(), c.after) << c.undo_name;
        else
            EXPECT_NE(custom_file(), custom) << c.undo_name;
        // Taken before the undo, as the redo further down has to bring back exactly these bytes.
        const std::string changed_items = items_file();
        const std::string changed_custom = custom_file();
        // Stops the test when the count is wrong, since the next lines read changes[0].
        ASSERT_EQ(recorder.changes.size(), 1u) << c.undo_name;
        EXPECT_EQ(recorder.changes[0].items, on_items) << c.undo_name;
        // A change reports only the list it touched, so the two flags are opposites in each row.
        EXPECT_EQ(recorder.changes[0].custom_items, !on_items) << c.undo_name;
        EXPECT_EQ(collection.undo_name(), c.undo_name);

        EXPECT_EQ(collection.undo(), c.undo_name);
        EXPECT_EQ(items_file(), items) << c.undo_name;
        EXPECT_EQ(custom_file(), custom) << c.undo_name;
        EXPECT_EQ(collection.redo_name(), c.undo_name);
        // An undo tells the listeners just as a change does, which makes the second notice.
        EXPECT_EQ(recorder.changes.size(), 2u) << c.undo_name;

        EXPECT_EQ(collection.redo(), c.undo_name);
        EXPECT_EQ(items_file(), changed_items) << c.undo_name;
        EXPECT_EQ(custom_file(), changed_custom) << c.undo_name;
        // Puts the lists back for the next row. With no undo name left afterwards, the change is
        // shown to have added a single step. The redo still on offer is dropped by the next row's
        // change.
        EXPECT_EQ(collection.undo(), c.undo_name);
        EXPECT_FALSE(collection.undo_name()) << c.undo_name;
    }
}

TEST_F(CollectionTest, IdsOfAHandEditedFileComeBackAsTheyWere)
{
    // Ids out of order, one a real number, one missing: a delete and a
    // reorder renumber them 1..n, and their undo gives each its own back.
    const std::string odd = test::python_json_dump(R"([{"id": 7, "name": "A"}, {"name": "B"}, {"id": 2.0, "name": "C"},
                                            {"id": 7, "name": "D"}])");
    // Replaces the file written by SetUp and loads it again past the history, which is then
    // forgotten so that no step refers to the earlier lists.
    write_file(paths.filename, odd);
    load_all_data(paths, collection.lists);
    collection.forget_history();
    ASSERT_TRUE(collection.delete_item(0));
    // The delete numbers the rest from 1, so B, which had no id, now has one. Before that, names()
    // could not be called on this list.
    EXPECT_EQ(names(), "B1 C2 D3 ");
    collection.undo();
    // Comparing bytes covers what the ids alone would hide: 2.0 must stay a real number, both 7s
    // must return, and B must again have no id key.
    EXPECT_EQ(items_file(), odd);
    ASSERT_TRUE(collection.move_item(3, 1));
    EXPECT_EQ(names(), "A1 D2 B3 C4 ");
    collection.undo();
    EXPECT_EQ(items_file(), odd);
}

TEST_F(CollectionTest, ADeletedItemsFilesStayUntilTheDeleteCanNoLongerBeUndone)
{
    // SetUp makes no attachment folder, so the test creates it. The file is the one that Alpha,
    // item 0, names as its invoice.
    fs::create_directories("invoices");
    write_file("invoices/invoice_1_a.pdf", "pdf");
    ASSERT_TRUE(collection.delete_item(0));
    EXPECT_TRUE(fs::exists("invoices/invoice_1_a.pdf"));  // an undo brings back an item whole
    // Undoing and redoing leaves the delete as the one step in the history, with its file still to
    // be removed later.
    collection.undo();
    collection.redo();
    // A hundred later changes push it out of the history: then its file goes.
    for (size_t i = 0; i < Collection::kUndoSteps - 1; ++i)
        collection.move_item(0, 1);
    // The delete and kUndoSteps - 1 moves fill the history exactly, so the delete can still be
    // undone. The next move is one too many and pushes it out, and the file goes with it.
    EXPECT_TRUE(fs::exists("invoices/invoice_1_a.pdf"));
    collection.move_item(0, 1);
    EXPECT_FALSE(fs::exists("invoices/invoice_1_a.pdf"));

    // An undone delete that is then forgotten leaves the file alone.
    write_file("invoices/invoice_1_a.pdf", "pdf");
    // Alpha is gone by now, so the item at index 0 is given the invoice directly. Setting it on
    // the list adds no step to the history.
    collection.lists.bullion_items[0].set("invoice", JsonValue::text("invoices/invoice_1_a.pdf"));
    collection.delete_item(0);
    collection.undo();
    // The undo brought the item back, so it uses the file again. Forgetting the history must
    // remove files only for deletes that still stand.
    collection.forget_history();
    EXPECT_TRUE(fs::exists("invoices/invoice_1_a.pdf"));
    EXPECT_FALSE(collection.undo_name());
    EXPECT_FALSE(collection.redo_name());
}

TEST_F(CollectionTest, ANewChangeAfterAnUndoDropsWhatCouldBeRedoneAndNothingChangesOutOfRange)
{
    // After the undo this delete could be redone. The move that follows drops it, because it would
    // no longer fit the list it was made on.
    collection.delete_item(2);
    collection.undo();
    collection.move_item(0, 1);
    EXPECT_FALSE(collection.redo_name());
    EXPECT_EQ(collection.undo_name(), "Reorder");

    recorder.changes.clear();
    // With three items and two custom items, 3 and 2 are the first indexes past the end. A move
    // from 1 to 1 is refused too, as it would change nothing.
    EXPECT_FALSE(collection.delete_item(3));
    EXPECT_FALSE(collection.move_item(1, 1));
    EXPECT_FALSE(collection.edit_item(9, JsonValue::object()));
    EXPECT_FALSE(collection.delete_custom_item(2));
    collection.clear_custom_items();
    // The first clear did empty the list and sent its own notice, which must not count against the
    // second one.
    recorder.changes.clear();
    EXPECT_FALSE(collection.clear_custom_items());  // already empty
    EXPECT_TRUE(recorder.changes.empty());
}

TEST(CollectionFiles, AFileThatCouldNotBeReadIsKeptUntilABackupHoldsIt)
{
    test::TempWorkDir dir;
    DataPaths paths;
    ASSERT_FALSE(create_data_folders(paths).has_value());
    write_file(paths.filename, "[{\"id\": 1,");  // cut short
    write_file(paths.custom_items_file, "[]");
    Collection collection(paths);
    // Unlike load_all_data in the fixture, load() also returns the messages to print and notes
    // which files could not be read. Only the cut-off file gives a message.
    const std::vector<std::string> printed = collection.load();
    ASSERT_EQ(printed.size(), 1u);
    EXPECT_EQ(printed[0].rfind("Error loading collection: ", 0), 0u) << printed[0];
    EXPECT_TRUE(collection.collection_not_read);
    EXPECT_TRUE(collection.unreadable_files.contains(paths.filename));

    // Saves and restores pass it over while it is the only copy of its bytes.
    collection.add_items(test::parse_list(R"([{"id": 1, "name": "New"}])"), "Add 'New'");
    // The save reports success although it left one file out; the next line checks that the broken
    // bytes are still there.
    EXPECT_TRUE(collection.save().result.ok);
    EXPECT_EQ(read_file(paths.filename), "[{\"id\": 1,");
    write_file("backups/20240101_120000_bullion_collection.json", "[]");
    // A refused restore returns the reason as text. One that went through returns no value, as the
    // same call does after the backup below.
    EXPECT_EQ(collection.restore(plan_restore(paths, "backups/20240101_120000_bullion_collection.json"), 1704110400),
              paths.filename + " was not replaced: it could not be read at start and has no backup");

    // Once backed up, the next save replaces it, and a restore works.
    EXPECT_FALSE(collection.back_up(std::time(nullptr)).has_value());
    // The backup now holds the broken bytes, so the file is no longer their only copy and may be
    // written over.
    EXPECT_FALSE(collection.unreadable_files.contains(paths.filename));
    EXPECT_TRUE(collection.save().result.ok);
    // The item added earlier stayed in memory all along and reaches the file with this save.
    EXPECT_NE(read_file(paths.filename).find("\"name\": \"New\""), std::string::npos);
    EXPECT_FALSE(collection.restore(plan_restore(paths, "backups/20240101_120000_bullion_collection.json"), 1704110400).has_value());
    collection.load();
    EXPECT_TRUE(collection.lists.bullion_items.empty());
    EXPECT_FALSE(collection.collection_not_read);
    EXPECT_FALSE(collection.undo_name());  // a load leaves nothing to undo
}

// Two copies on one folder: a sale in one, a price cycle in the other (with
// and without one in the first as well). The other copy never writes over
// the lists it did not change; "Keep Mine" keeps only its own; the sale and
// every piece survive whatever is answered.
TEST(CollectionFiles, AnotherCopysSaleSurvivesKeepMineAndReload)
{
    const char* items = R"([{"id": 1, "name": "Alpha", "metal_type": "Gold", "quantity": 5, "weight": 31.1035,
      "purity": 0.9999, "purchase_price": 2500, "purchase_currency": "NZD", "purchase_date": "2024-01-15",
      "date_added": "2024-01-15 09:00:00"}])";
    // Only the time stamp differs between two snapshots, which is enough to make the two copies'
    // price histories differ.
    const auto snapshot = [](const char* stamp) {
        return test::parse_list(std::string(R"([{"timestamp": ")") + stamp + R"(", "gold_price": 4100.5}])")[0];
    };
    // Counts pieces held plus pieces sold, which a sale must not change: 5 at the start, then 4
    // held and 1 sold.
    const auto pieces = [](const DataLists& lists) {
        std::int64_t held = 0;
        for (const JsonValue& item : lists.bullion_items)
            held += item.find("quantity")->as_integer();
        for (const JsonValue& sale : lists.sales)
            held += sale.find("quantity")->as_integer();
        return held;
    };
    for (const bool seller_cycles : {false, true}) {
        for (const bool keep_mine : {true, false}) {
            SCOPED_TRACE(std::string(seller_cycles ? "both cycle prices" : "only the second cycles prices") +
                         (keep_mine ? ", Keep Mine" : ", Reload"));
            test::TempWorkDir dir;
            DataPaths paths;
            ASSERT_FALSE(create_data_folders(paths).has_value());
            write_file(paths.filename, items);
            Collection seller(paths);
            Collection other(paths);
            seller.load();
            other.load();
            // Both copies load and save before anything changes, so they start from the same
            // files.
            ASSERT_TRUE(seller.save().result.ok);
            ASSERT_TRUE(other.save().result.ok);

            ASSERT_TRUE(seller.record_sale(0, test::nzd_sale(1, 2600), 1765790000));
            if (seller_cycles)
                seller.lists.price_history.push_back(snapshot("2026-12-17 10:00:00"));
            ASSERT_TRUE(seller.save().result.ok);

            other.lists.price_history.push_back(snapshot("2026-12-17 10:00:05"));
            SaveOutcome outcome = other.save();
            // Asks at most once: a second round fails the test. When only the second copy cycles
            // prices, no list was changed by both and the loop is skipped.
            for (int asked = 0; !outcome.changed_elsewhere.empty(); ++asked) {
                ASSERT_LT(asked, 1) << "asked again about " << outcome.changed_elsewhere;
                EXPECT_EQ(outcome.changed_elsewhere, paths.price_history_file);  // the one list both changed
                if (!keep_mine) {
                    other.load();
                    break;
                }
                // Takes the file on disk as seen, so the next save may replace it with this copy's
                // price history.
                other.accept_as_read(outcome.changed_elsewhere);
                outcome = other.save();
            }
            // Lists the other copy changed and this one did not are read again, which is how the
            // sale reaches this window.
            if (!outcome.outdated.empty())
                other.read_again(outcome.outdated);
            // After a reload the outcome is still that of the first save, so it need not be a
            // success.
            EXPECT_TRUE(outcome.result.ok || !keep_mine);

            DataLists on_disk;
            // Reads the folder into separate lists, so the checks see the files themselves and not
            // what either copy has in memory.
            load_all_data(paths, on_disk);
            EXPECT_EQ(on_disk.sales.size(), 1u);
            EXPECT_EQ(pieces(on_disk), 5);
            EXPECT_EQ(on_disk.bullion_items[0].find("quantity")->as_integer(), 4);
            EXPECT_EQ(other.lists.sales.size(), 1u);  // the other window shows it too
            EXPECT_EQ(pieces(other.lists), 5);
            EXPECT_EQ(on_disk.price_history.size(), 1u);  // one copy's snapshot, never a mix
        }
    }
}

TEST(CollectionFiles, AFetchedArchiveIsSavedOnTheWritersThreadUnlessItsFileIsBroken)
{
    test::TempWorkDir dir;
    DataPaths paths;
    Collection collection(paths);
    DailyArchive fetched = empty_archive();
    merge_days(fetched.of("GC=F"), {{"2026-12-14", 2000.0}});
    // Stays empty until the callback runs, which tells "never called" apart from "called with a
    // failure".
    std::optional<FileResult> told;
    collection.take_archive(fetched, [&](const FileResult& saved) { told = saved; });
    // Waits for the writer, so the callback has run before its result is read.
    collection.finish_saves();
    ASSERT_TRUE(told && told->ok) << (told ? told->error : "not told");
    EXPECT_NE(read_file(paths.daily_prices_file).find("2026-12-14"), std::string::npos);

    write_file(paths.daily_prices_file, "not json");
    // Marked by hand, because this test never loads the broken file.
    collection.unreadable_files.insert(paths.daily_prices_file);
    told.reset();
    collection.take_archive(fetched, [&](const FileResult& saved) { told = saved; });
    collection.finish_saves();
    ASSERT_TRUE(told);
    EXPECT_FALSE(told->ok);
    EXPECT_EQ(read_file(paths.daily_prices_file), "not json");
    // The fetched prices are kept in memory even though the file was left alone.
    EXPECT_EQ(collection.daily_archive, fetched);  // shown all the same
}

TEST(SaveReports, ARunOfFailuresGetsOneBoxAndANoteUntilASaveSucceeds)
{
    SaveReports reports;
    const std::vector<std::string> files = {"bullion_collection.json", "custom_items.json", "price_history.json"};
    const std::set<std::string> none;
    // Builds a save's outcome with its number; a failed one carries a fixed error, which the
    // expected message repeats after "Could not save data: ".
    auto outcome = [](std::uint64_t number, bool ok) {
        SaveOutcome o;
        o.number = number;
        o.result = ok ? FileResult{} : FileResult{false, "Cannot write: No space left on device: 'x'"};
        return o;
    };
    const std::string failure = "Could not save data: Cannot write: No space left on device: 'x'";

    SaveReport first = reports.take(outcome(1, false), none, files);
    EXPECT_EQ(first.box, failure);
    EXPECT_EQ(first.note, failure);
    SaveReport again = reports.take(outcome(2, false), none, files);
    EXPECT_FALSE(again.box);  // told once
    EXPECT_EQ(again.note, failure);
    // Number 2 was already reported, so this outcome is ignored even though it says the save
    // succeeded.
    EXPECT_TRUE(reports.take(outcome(2, true), none, files).told_already);  // older than one already told

    SaveReport fixed = reports.take(outcome(3, true), none, files);
    EXPECT_EQ(fixed.note, "");
    EXPECT_TRUE(fixed.note_changed);  // the note goes from the status line
    // The note is already empty, so a further success leaves the status line as it is.
    EXPECT_FALSE(reports.take(outcome(4, true), none, files).note_changed);
    EXPECT_EQ(reports.take(outcome(5, false), none, files).box, failure);  // a new run is told again

    // The save itself succeeded, but a file in the second argument was passed over, and the note
    // has to say so.
    SaveReport passed_over = reports.take(outcome(6, true), {"custom_items.json"}, files);
    EXPECT_EQ(passed_over.note, "custom_items.json was not saved: it could not be read at start and has no backup");
}

}  // namespace
}  // namespace velmora
