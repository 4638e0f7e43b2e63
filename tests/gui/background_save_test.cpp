// SPDX-License-Identifier: GPL-3.0-or-later
// The price cycle saves on the writer thread: only the files whose bytes
// changed, failures told on the GUI thread, and whole files at exit.
#include <QAction>
#include <QApplication>
#include <QPushButton>
#include <QThread>
#include <QTimer>
#include <QTreeView>

#include <sys/stat.h>

#include <filesystem>

#include "dialogs/edit_item_dialog.h"
#include "gui/app_fixture.h"
#include "views/portfolio_tab.h"
#include "records/collection_ops.h"
#include "files/data_files.h"
#include "present/portfolio_contents.h"

namespace velmora::test {
namespace {

namespace fs = std::filesystem;

// Runs price cycles and edits through a real application object and judges the saves by what is on
// disk. Tests that need records write the JSON files before start(), so that the application loads
// them. A stamp pairs the inode with the modification time in nanoseconds: replacing a file by
// rename changes the first and rewriting it in place changes the second, so an equal stamp means
// the file was left alone. price_cycle() returns only after the pending saves have finished, so
// files and message boxes can be checked right after it.
std::pair<ino_t, long long> stamp_of(const char* path)
{
    struct stat s {};
    EXPECT_EQ(::stat(path, &s), 0) << path;
    return {s.st_ino, s.st_mtim.tv_sec * 1000000000LL + s.st_mtim.tv_nsec};
}

// Builds a JSON list with IDs from 1 to items, a comma before each record but the first; 0 gives
// "[]". Its spacing is its own, so a test that needs the bytes the application would write passes
// the text through parse_list and write_record_list first.
std::string collection_of(int items)
{
    std::string text = "[";
    for (int i = 1; i <= items; ++i)
        text += std::string(i > 1 ? "," : "") + R"({"id": )" + std::to_string(i) +
                R"(, "name": "Coin", "metal_type": "Silver", "weight": 31.1, "purity": 0.999,
                    "purchase_price": 40.0, "date_added": "2024-01-15 10:30:00"})";
    return text + "]";
}

using BackgroundSave = AppFixture;

TEST_F(BackgroundSave, CycleWritesTheHistoryAndLeavesUnchangedFilesAlone)
{
    // Written in the application's own format: with other spacing the bytes would differ from what
    // a save produces, and the file could be rewritten without any change to its records.
    write_file("bullion_collection.json", write_record_list(parse_list(collection_of(3))));
    write_file("custom_items.json", "[]");
    start();
    const auto collection = stamp_of("bullion_collection.json");
    const auto custom = stamp_of("custom_items.json");
    price_cycle(100);
    // Taken after the first cycle because the fresh directory has no history file before it, and
    // stamp_of fails on a missing file.
    const auto history = stamp_of("price_history.json");
    price_cycle(101);
    EXPECT_EQ(stamp_of("bullion_collection.json"), collection);
    EXPECT_EQ(stamp_of("custom_items.json"), custom);
    EXPECT_NE(stamp_of("price_history.json"), history);
    EXPECT_EQ(read_file("price_history.json"), write_record_list(app->collection().lists.price_history));
}

TEST_F(BackgroundSave, BrokenCollectionHeldInTheBackupsIsLeftAloneUntilItsListChanges)
{
    write_file("bullion_collection.json", "{broken");
    start();
    price_cycle();
    price_cycle();
    EXPECT_EQ(read_file("bullion_collection.json"), "{broken");
    // Changing the list is what ends the hold on the broken file: the next cycle replaces it, and
    // the one after that finds nothing new to write.
    app->collection().add_items(sample_items(1, std::time(nullptr)), "Sample Data");
    price_cycle();
    EXPECT_EQ(read_file("bullion_collection.json"), write_record_list(app->collection().lists.bullion_items));
    const auto ours = stamp_of("bullion_collection.json");
    price_cycle();
    EXPECT_EQ(stamp_of("bullion_collection.json"), ours);
}

TEST_F(BackgroundSave, AttachmentChangedInTheEditDialogIsSavedAndShownByTheNextCycle)
{
    write_file("bullion_collection.json", collection_of(2));
    write_file("scan.pdf", "invoice");
    start();
    price_cycle();
    app->items().show_edit_dialog(1);
    auto* dialog = root->findChild<EditItemDialog*>();
    ASSERT_NE(dialog, nullptr);
    // The scripted answer has to be in place before the click, which asks for a file at once. The
    // dialog was opened for index 1, the record with ID 2, hence "invoice_2_" in the saved path
    // below.
    prompts.files = {QString::fromStdString(fs::absolute("scan.pdf").string())};
    dialog->findChild<QPushButton*>(QStringLiteral("invoice_attach_new"))->click();
    dialog->close();

    price_cycle();
    EXPECT_EQ(read_file("bullion_collection.json"), write_record_list(app->collection().lists.bullion_items));
    EXPECT_NE(read_file("bullion_collection.json").find("invoices/invoice_2_"), std::string::npos);
    EXPECT_EQ(find<QTreeView>("tree")->model()->index(1, ColumnInvoice).data().toString(), QStringLiteral("📎"));
}

TEST_F(BackgroundSave, FailureIsToldOnTheGuiThread)
{
    start();
    // Made after start(), so that loading does not meet a directory where it expects the history
    // file.
    fs::create_directory("price_history.json");  // cannot be replaced by a file
    price_cycle();
    EXPECT_TRUE(last_box().startsWith(QStringLiteral("Error / Could not save data: Cannot replace: ")))
        << last_box().toStdString();
    EXPECT_TRUE(prompts.shown.back().on_gui_thread);
}

TEST_F(BackgroundSave, ABigCollectionsChangeIsShownAtOnceAndAFailedSaveIsToldOnce)
{
    write_file("bullion_collection.json", write_record_list(parse_list(collection_of(3))));
    start();
    // Lowers the limit so that even three records are saved in the background; the failure then
    // arrives later, through the event loop.
    app->collection().records_for_background_save = 0;
    fs::create_directory(app->collection().paths().commit_file);  // every commit fails before a rename

    ASSERT_TRUE(app->collection().delete_item(0));
    // Checked before any events are handled, so the row must go from the table without waiting for
    // the save.
    EXPECT_EQ(find<QTreeView>("tree")->model()->rowCount(), 2);
    ASSERT_TRUE(wait_until([&] { return !prompts.shown.empty(); }));
    EXPECT_TRUE(last_box().startsWith(QStringLiteral("Error / Could not save data: "))) << last_box().toStdString();
    EXPECT_TRUE(prompts.shown.back().on_gui_thread);

    // Still failing: the status line says so, no second box.
    ASSERT_TRUE(app->collection().delete_item(0));
    app->finish_saves();
    EXPECT_EQ(prompts.shown.size(), 1u);
    EXPECT_TRUE(app->portfolio()->status().contains(QStringLiteral("Could not save data: "))) << app->portfolio()->status().toStdString();
    EXPECT_EQ(read_file("bullion_collection.json"), write_record_list(parse_list(collection_of(3))));

    // The changes stayed marked unsaved: the next cycle's save writes them.
    fs::remove(app->collection().paths().commit_file);
    // Both deletions reach the disk here although neither is repeated: three records less two
    // leaves one, and the status line drops its message.
    price_cycle();
    EXPECT_EQ(read_file("bullion_collection.json"), write_record_list(app->collection().lists.bullion_items));
    EXPECT_EQ(app->collection().lists.bullion_items.size(), 1u);
    EXPECT_FALSE(app->portfolio()->status().contains(QStringLiteral("Could not save data: ")));
    EXPECT_EQ(prompts.shown.size(), 1u);
}

TEST_F(BackgroundSave, ExitDuringAPendingWriteLeavesWholeFiles)
{
    // Enough records that the write is unlikely to be over before the event loop ends.
    write_file("bullion_collection.json", collection_of(20000));
    start();
    // A change the cycle must write, queued as the window closes.
    auto* exit = root->findChild<QAction*>(QStringLiteral("exit_action"));
    ASSERT_NE(exit, nullptr);
    QTimer::singleShot(0, root.get(), [&] {
        exit->trigger();
        // Setting the field directly goes past the collection's own editing methods, so the test
        // has to report the change itself before it asks for the save.
        app->collection().lists.bullion_items.front().set("name", JsonValue::text("Renamed"));
        app->note_collection_changed();
        app->collection().save_in_background();
    });
    EXPECT_EQ(QApplication::exec(), 0);

    // What main does next is end the process: the files must be whole now.
    const std::string collection = read_file("bullion_collection.json");
    const std::string history = read_file("price_history.json");
    // Compared inside EXPECT_TRUE so that a failure prints the size and not two texts of 20000
    // records.
    EXPECT_TRUE(collection == write_record_list(app->collection().lists.bullion_items)) << "collection of " << collection.size() << " bytes";
    EXPECT_TRUE(history == write_record_list(app->collection().lists.price_history)) << history;
    for (const auto& entry : fs::directory_iterator("."))
        EXPECT_EQ(entry.path().filename().string().find(".part-"), std::string::npos) << entry.path();
}

}  // namespace
}  // namespace velmora::test
