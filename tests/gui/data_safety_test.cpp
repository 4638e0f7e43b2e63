// SPDX-License-Identifier: GPL-3.0-or-later
// Saves, restores and exports that meet files they cannot read, full disks
// and failures that repeat.
#include <QDialog>
#include <QElapsedTimer>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>

#include <sys/stat.h>

#include <filesystem>

#include "platform/desktop.h"
#include "dialogs/export_dialog.h"
#include "dialogs/restore_dialog.h"
#include "gui/app_fixture.h"
#include "support/two_holdings.h"
#include "views/portfolio_tab.h"

namespace velmora::test {
namespace {

namespace fs = std::filesystem;

class DataSafety : public AppFixture {
protected:
    // Looks the label up afresh on each call, so a check made after a further step sees the text
    // of that moment.
    QString status() const { return find<QLabel>("status_line")->text(); }
    size_t error_boxes() const
    {
        // Counts over all boxes recorded so far, not those since the last check, so a test with
        // two separate failures expects 1 and later 2.
        return static_cast<size_t>(std::count_if(prompts.shown.begin(), prompts.shown.end(),
                                                 [](const auto& box) { return box.kind == QStringLiteral("error"); }));
    }
};

// The strictest case: with neither a readable file nor a copy of it, a save would destroy the only
// trace of the data, so both saving and restoring must pass the file over.
TEST_F(DataSafety, FileThatCouldNotBeReadAndHasNoBackupIsNeverReplaced)
{
    // A FIFO can be neither read nor copied into the backups; the backup
    // stops there, so the broken custom items have no copy either.
    ASSERT_EQ(::mkfifo("bullion_collection.json", 0600), 0);
    write_file("custom_items.json", "{broken");
    start();
    price_cycle();

    // Looks at the file type instead of the content, because opening a FIFO for reading blocks
    // while nobody writes to it.
    EXPECT_EQ(fs::status("bullion_collection.json").type(), fs::file_type::fifo);
    EXPECT_EQ(read_file("custom_items.json"), "{broken");
    EXPECT_NE(read_file("price_history.json"), "");  // the other files are still saved
    EXPECT_TRUE(status().startsWith(QStringLiteral("Total Value: "))) << status().toStdString();
    // Both notes follow the total in one line, joined by " | ", so the second skipped file does
    // not hide the first.
    EXPECT_TRUE(status().endsWith(
        QStringLiteral(" | bullion_collection.json was not saved: it could not be read at start and has no backup"
                       " | custom_items.json was not saved: it could not be read at start and has no backup")))
        << status().toStdString();
    // The start-up backup's failure is told in a box; the saves that pass over the files are not.
    EXPECT_EQ(error_boxes(), 1u);
    // front() is the first box of the run: the failed backup is told before anything else.
    EXPECT_TRUE(prompts.shown.front().text.startsWith(QStringLiteral("Backup failed: "))) << prompts.shown.front().text.toStdString();

    // Nor does a restore replace it.
    write_file("backups/20240101_120000_bullion_collection.json", "[]");
    RestoreDialog* dialog = restore_dialog_at("20240101_120000_bullion_collection.json");
    ASSERT_NE(dialog, nullptr);
    // A yes is queued so that the refusal below cannot be put down to a declined question.
    prompts.answers = {true};
    dialog->restore_selected();
    EXPECT_EQ(last_box(), QStringLiteral("Error / Could not restore backup: bullion_collection.json was not replaced: "
                                         "it could not be read at start and has no backup"));
    EXPECT_EQ(fs::status("bullion_collection.json").type(), fs::file_type::fifo);
}

// Unlike the FIFO, this broken file can be copied, so it may be replaced in the end. Plain saves
// still leave it alone; only a change to the sales themselves moves it aside and writes a new one.
TEST_F(DataSafety, AnUnreadableFileIsKeptUntilItsListChangesThenKeptBesideTheData)
{
    // The collection has to be readable, since the sale recorded below is taken from its first
    // item.
    write_file("bullion_collection.json", kTwoHoldings);
    write_file("sales.json", "[{\"sale_id\": 1,");
    start();
    for (int cycle = 0; cycle < 3; ++cycle)
        price_cycle();
    EXPECT_EQ(read_file("sales.json"), "[{\"sale_id\": 1,");  // not emptied behind the user's back
    // Searches the backups by content, because their names start with a time stamp the test cannot
    // foresee.
    bool held = false;
    for (const auto& entry : fs::directory_iterator("backups"))
        held = held || read_file(entry.path()) == "[{\"sale_id\": 1,";
    EXPECT_TRUE(held);
    EXPECT_TRUE(status().contains(QStringLiteral("⚠ sales.json could not be read: "))) << status().toStdString();
    // "was not saved" is the note for files without a backup. This one has a copy, so only the
    // read failure is reported.
    EXPECT_FALSE(status().contains(QStringLiteral("was not saved"))) << status().toStdString();

    // The user's own change of the sales replaces it, once it is kept beside the data.
    ASSERT_TRUE(app->collection().record_sale(0, nzd_sale(1, 40), std::time(nullptr)));
    // The new file holds the sale just recorded, with the price 40 written as the decimal 40.0.
    EXPECT_NE(read_file("sales.json").find("\"sale_price\": 40.0"), std::string::npos);
    std::string kept;
    for (const auto& entry : fs::directory_iterator("."))
        if (entry.path().filename().string().starts_with("sales.json.unreadable-"))
            kept = entry.path().filename().string();
    ASSERT_FALSE(kept.empty());
    // The digits of the stamp vary, so only the length is compared: 22 characters of fixed text
    // and 15 for date, underscore and time make 37.
    EXPECT_EQ(kept.size(), std::string("sales.json.unreadable-20261216_043000").size());
    EXPECT_EQ(read_file(kept), "[{\"sale_id\": 1,");
    EXPECT_EQ(last_box().toStdString(),
              "File Kept / sales.json could not be read when Velmora started. Before this change replaced it, it was "
              "kept beside the data as " + kept + " (a copy is in the backups folder too).");
    // Once the file has been replaced by a readable one, the warning from the start no longer
    // applies and must go.
    EXPECT_FALSE(status().contains(QStringLiteral("could not be read"))) << status().toStdString();
}

// A save runs in every price cycle, so a lasting fault would otherwise open a box each time. The
// status line keeps carrying the message while the box stays away.
TEST_F(DataSafety, RepeatingSaveFailureShowsOneBoxUntilASaveSucceeds)
{
    start();
    fs::create_directory("price_history.json");  // cannot be replaced by a file
    for (int cycle = 0; cycle < 6; ++cycle)
        price_cycle();
    EXPECT_EQ(error_boxes(), 1u);
    EXPECT_TRUE(last_box().startsWith(QStringLiteral("Error / Could not save data: Cannot replace: ")))
        << last_box().toStdString();
    EXPECT_TRUE(status().contains(QStringLiteral(" | Could not save data: Cannot replace: "))) << status().toStdString();

    // fs::remove also deletes an empty directory, so this clears the obstacle and lets the next
    // cycle save.
    fs::remove("price_history.json");
    price_cycle();
    EXPECT_FALSE(status().contains(QStringLiteral("Could not save data"))) << status().toStdString();
    // The cycle that succeeded wrote a real file under this name. It must go first, as a directory
    // cannot be created over it.
    fs::remove("price_history.json");
    fs::create_directory("price_history.json");
    // The first of these two cycles opens the second box and the other stays quiet, which gives 1
    // + 1 = 2 below.
    price_cycle();
    price_cycle();
    EXPECT_EQ(error_boxes(), 2u);  // a new failure after a success is told again
}

// A limit on file size takes the place of a full disk: the write breaks off part way, after the
// user has already agreed to the restore.
TEST_F(DataSafety, RestoreOnAFullDiskLeavesTheCollectionWhole)
{
    fs::create_directories("backups");
    // About 60,000 bytes, three times the limit of 20,000 set below, so the restored file cannot
    // be written in full. The present collection has only 26 bytes.
    const std::string big = "[{\"id\": 1, \"name\": \"Big\", \"notes\": \"" + std::string(60000, 'x') + "\"}]";
    write_file("backups/20240101_120000_bullion_collection.json", big);
    const std::string now = R"([{"id": 1, "name": "Now"}])";
    write_file("bullion_collection.json", now);
    start();

    RestoreDialog* dialog = restore_dialog_at("20240101_120000_bullion_collection.json");
    ASSERT_NE(dialog, nullptr);
    prompts.answers = {true};
    with_file_size_limit(20000, [&] { dialog->restore_selected(); });

    EXPECT_EQ(last_box(), QStringLiteral("Error / Could not restore backup: Cannot write: File too large: "
                                         "'bullion_collection.json'"));
    EXPECT_EQ(read_file("bullion_collection.json"), now);
    // The list in memory has to stay as well. If it had already switched to the backup, the next
    // save would write that over the file.
    EXPECT_EQ(app->collection().lists.bullion_items[0].find("name")->as_text(), "Now");
    // The partly written temporary file must be cleaned up too, or each failed attempt would leave
    // one behind.
    for (const auto& entry : fs::directory_iterator("."))
        EXPECT_FALSE(is_temporary_name(entry.path().filename().string())) << entry.path();
}

// The faulty cell sits in the last item, so the message has to find the right one among twelve and
// the export has to give up with rows before it in order.
TEST_F(DataSafety, SpreadsheetCellTooLongFailsTheExportAndKeepsTheOldFile)
{
    std::string items = "[";
    for (int id = 1; id <= 12; ++id) {
        // Items 1 to 11 get short names such as "Coin 1"; item 12 gets 40,000 characters, over the
        // limit of 32,767.
        const std::string name = id == 12 ? std::string(40000, 'N') : "Coin " + std::to_string(id);
        items += std::string(id > 1 ? "," : "") + R"({"id": )" + std::to_string(id) + R"(, "name": ")" + name +
                 R"(", "metal_type": "Gold", "weight": 31.1, "purity": 0.999, "purchase_price": 10.0,
                  "date_added": "2024-01-15 10:30:00"})";
    }
    write_file("bullion_collection.json", items + "]");
    // Plain text rather than a workbook, so the slightest write to the file shows in the
    // comparison below.
    write_file("old.xlsx", "the old export");
    start();

    app->exports().show_export_dialog();
    auto* dialog = root->findChild<ExportDialog*>();
    ASSERT_NE(dialog, nullptr);
    // The save dialog returns a file that already exists, so the export would replace it if it
    // succeeded.
    prompts.files = {QString::fromStdString((dir.path() / "old.xlsx").string())};
    dialog->findChild<QPushButton*>(QStringLiteral("export_excel_button"))->click();

    EXPECT_EQ(last_box(), QStringLiteral("Error / Could not export to Excel: item 12, Name: text longer than the "
                                         "32,767 characters a cell can hold"));
    EXPECT_EQ(read_file("old.xlsx"), "the old export");
    // The export is built under a name containing ".part-" beside its target, and a failure must
    // not leave that file there.
    for (const auto& entry : fs::directory_iterator("."))
        EXPECT_FALSE(entry.path().filename().string().find(".part-") != std::string::npos) << entry.path();
}

// The real launcher, with a stand-in xdg-open on the PATH that records its
// arguments and then stays, as a viewer would.
TEST_F(DataSafety, LauncherStartsDetachedAndNeverTakesAPathForAnOption)
{
    // Only a leading dash could be read as an option, so only that path gets "./" in front. In the
    // other two the dash comes after a slash or is absent, and the path passes unchanged.
    EXPECT_EQ(launcher_argument(QStringLiteral("-rf.pdf")), QStringLiteral("./-rf.pdf"));
    EXPECT_EQ(launcher_argument(QStringLiteral("invoices/a.pdf")), QStringLiteral("invoices/a.pdf"));
    EXPECT_EQ(launcher_argument(QStringLiteral("/tmp/-a.pdf")), QStringLiteral("/tmp/-a.pdf"));

    fs::create_directory("bin");
    // Absolute, so the script writes to the same place whatever directory it is started in.
    const fs::path recorded = dir.path() / "launched.txt";
    // printf puts each argument on a line of its own, so a split or additional argument would show
    // up. The sleep of 30 seconds keeps the process alive well past the 2 seconds allowed below.
    write_file("bin/xdg-open", "#!/bin/sh\nprintf '%s\\n' \"$@\" > '" + recorded.string() + "'\nexec sleep 30\n");
    fs::permissions("bin/xdg-open", fs::perms::owner_all);
    const QByteArray old_path = qgetenv("PATH");
    qputenv("PATH", QByteArray((dir.path() / "bin").c_str()) + ":" + old_path);

    SystemDesktop desktop_of_the_system;
    QElapsedTimer timer;
    timer.start();
    const auto failure = desktop_of_the_system.open_with_default_app(QStringLiteral("-x.pdf"));
    EXPECT_LT(timer.elapsed(), 2000);
    EXPECT_FALSE(failure.has_value());
    // The launched process writes the file in its own time, so the content is polled for instead
    // of read once.
    EXPECT_TRUE(wait_until([&] { return read_file(recorded) == "./-x.pdf\n"; })) << read_file(recorded);

    // A dealer search address goes to the browser as composed, %41 and all.
    const QString address = QStringLiteral("https://dealer.example/search?q=1%41+oz+%C3%A9+[x]");
    // %41 stands for "A" and %C3%A9 for "é". Decoding and encoding again would turn %41 into a
    // plain A, so the comparison is for the exact text.
    desktop_of_the_system.open_url(address);
    EXPECT_TRUE(wait_until([&] { return read_file(recorded) == address.toStdString() + "\n"; })) << read_file(recorded);

    // The directory does not exist, so no xdg-open can be found and the start itself has to fail.
    qputenv("PATH", QByteArray((dir.path() / "nowhere").c_str()));
    const auto missing = desktop_of_the_system.open_with_default_app(QStringLiteral("a.pdf"));
    // Put back before the assertion, because a failing ASSERT leaves the function at once and
    // later tests in this process would inherit the broken path.
    qputenv("PATH", old_path);
    ASSERT_TRUE(missing.has_value());
    EXPECT_TRUE(missing->startsWith(QStringLiteral("xdg-open: "))) << missing->toStdString();
}

}  // namespace
}  // namespace velmora::test

namespace velmora::test {
namespace {

// With the list empty after a failed read, every invoice on disk looks like an orphan. Both ways
// of deleting attachments must therefore refuse until the collection is known again.
TEST_F(DataSafety, NoAttachmentIsDeletedWhileTheCollectionCouldNotBeRead)
{
    // Cut short: the items that name these invoices are in the file, not in memory.
    write_file("bullion_collection.json", R"([{"id": 1, "name": "A", "invoice": "invoices/invoice_1_a.pdf"}, {"id": 2, )");
    fs::create_directories("invoices");
    for (const char* name : {"invoices/invoice_1_a.pdf", "invoices/invoice_2_b.pdf", "invoices/invoice_3_c.pdf"})
        write_file(name, "pdf");
    start();
    // Makes sure the dangerous state is really reached: three files on disk and no item in memory
    // that names them.
    ASSERT_TRUE(app->collection().lists.bullion_items.empty());
    const QString refusal = QStringLiteral(
        "Files Kept / bullion_collection.json could not be read at start, so Velmora cannot tell which invoice and "
        "picture files its items use. Nothing was deleted.\n\nRestore a backup or repair the file, then start "
        "Velmora again.");

    prompts.answers = {true};
    app->maintenance().cleanup_invoices();
    EXPECT_EQ(last_box(), refusal);
    EXPECT_EQ(prompts.answers.size(), 1u);  // not even asked

    // An item added since: deleting it would delete an attachment too.
    app->collection().lists.bullion_items.push_back(JsonValue::object());
    app->collection().lists.bullion_items.back().set("id", JsonValue::integer(1));
    app->collection().lists.bullion_items.back().set("name", JsonValue::text("New"));
    app->collection().lists.bullion_items.back().set("invoice", JsonValue::text("invoices/invoice_2_b.pdf"));
    // The item was put straight into the list, so the table has no row to select until it is
    // refreshed.
    app->refresh_display();
    app->portfolio()->select_only(0);
    // The yes queued above is still unused, so if a question were asked here the deletion would go
    // through and the checks below would notice.
    app->items().delete_selected();
    EXPECT_EQ(last_box(), refusal);
    EXPECT_EQ(app->collection().lists.bullion_items.size(), 1u);

    for (const char* name : {"invoices/invoice_1_a.pdf", "invoices/invoice_2_b.pdf", "invoices/invoice_3_c.pdf"})
        EXPECT_TRUE(fs::exists(name)) << name;

    // Once a backup is restored the collection is known again and clean-up works.
    write_file("backups/20240101_120000_bullion_collection.json",
               R"([{"id": 1, "name": "A", "invoice": "invoices/invoice_1_a.pdf"}])");
    RestoreDialog* dialog = restore_dialog_at("20240101_120000_bullion_collection.json");
    ASSERT_NE(dialog, nullptr);
    prompts.answers = {true};
    dialog->restore_selected();
    prompts.answers = {true};
    app->maintenance().cleanup_invoices();
    // The restored list names only invoice_1_a.pdf, and the item that used invoice_2_b.pdf went
    // with the old list, so 3 files less 1 in use leaves 2 to remove.
    EXPECT_EQ(last_box(), QStringLiteral("Clean Up Complete / Removed 2 orphaned invoice files"));
    EXPECT_TRUE(fs::exists("invoices/invoice_1_a.pdf"));
}

TEST_F(DataSafety, FilesOthersCouldReadAreMadePrivateOnceAndSaidSo)
{
    // With this mask new files are readable by everyone (0644) and new directories can be entered
    // by everyone (0755), whatever the environment had set. The old mask is put back at the end.
    const mode_t before = ::umask(022);
    write_file("bullion_collection.json", "[]");
    write_file("custom_items.json", "[]");
    fs::create_directories("backups");
    write_file("backups/20240101_120000_custom_items.json", "[]");
    start();
    EXPECT_TRUE(wait_until([&] { return status().startsWith(QStringLiteral("Total Value: ")); }));
    // The count takes in the two data files and the one inside backups, with backups itself as the
    // folder.
    EXPECT_TRUE(status().endsWith(QStringLiteral(" | 🔒 3 files and 1 folder made readable by you only")))
        << status().toStdString();
    for (const char* file : {"bullion_collection.json", "custom_items.json", "backups/20240101_120000_custom_items.json"})
        EXPECT_EQ(fs::status(file).permissions() & fs::perms::all, fs::perms::owner_read | fs::perms::owner_write)
            << file;
    // The folder keeps its execute bit for the owner, without which the files inside could not be
    // opened.
    EXPECT_EQ(fs::status("backups").permissions() & fs::perms::all, fs::perms::owner_all);

    // Once private, a later start has nothing to say about it.
    app.reset();
    // The first app has been destroyed, so this start looks at the same directory anew and finds
    // nothing left to tighten.
    start();
    EXPECT_FALSE(status().contains(QStringLiteral("🔒"))) << status().toStdString();
    ::umask(before);
}

// The duplicate exists only in memory because its save failed. Undoing it must bring memory and
// file together again without a further error.
TEST_F(DataSafety, AnUndoAfterAFailedSaveLeavesTheFileAsItWas)
{
    // The long note decides the sizes: one item fits under the limit, while a second copy adds
    // more than 20,000 bytes where only 100 are spare.
    const std::string collection = R"([{"id": 1, "name": "A", "notes": ")" + std::string(20000, 'x') + R"("}])";
    // As python writes it: what the collection's files hold once saved.
    const std::string before =
        python_json_dump(collection);
    write_file("bullion_collection.json", before);
    start();
    app->portfolio()->select_only(0);
    // A duplicate doubles the file, beyond what the disk takes.
    test::with_file_size_limit(before.size() + 100, [&] {
        app->items().duplicate_selected();
        EXPECT_EQ(app->collection().lists.bullion_items.size(), 2u);
        // The save error is the last box but one, since duplicating shows a box of its own after
        // it.
        EXPECT_TRUE(prompts.shown[prompts.shown.size() - 2].text.startsWith(QStringLiteral("Could not save data: ")))
            << prompts.shown[prompts.shown.size() - 2].text.toStdString();
        // Runs under the same limit, as the single item that is left still fits.
        app->undo_redo().undo();
    });
    EXPECT_EQ(app->collection().lists.bullion_items.size(), 1u);
    EXPECT_EQ(status(), QStringLiteral("Undone: Duplicate 'A'"));
    EXPECT_TRUE(read_file("bullion_collection.json") == before);  // too long to print
    EXPECT_EQ(error_boxes(), 1u);
}

// A second copy opened anyway (or a sync tool) replaced the collection file.
TEST_F(DataSafety, AFileAnotherProgramChangedIsNeitherOverwrittenNorLostWithoutAsking)
{
    write_file("bullion_collection.json", kTwoHoldings);
    start();
    const std::string theirs = R"([{"id": 1, "name": "Theirs", "metal_type": "Gold", "quantity": 1}])";
    struct Case {
        bool reload;
        const char* file_after;  // "theirs" or "mine"
    } cases[] = {{false, "mine"}, {true, "theirs"}};
    // Both cases run in one session, so the second starts from the list and the file the first one
    // left, which also shows that the question can come up again.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reload ? "Reload" : "Keep Mine");
        write_file("bullion_collection.json", theirs);
        const size_t boxes = prompts.shown.size();
        // The save that follows the deletion finds a file it did not write, so it holds back and
        // leaves the decision to the user.
        app->collection().delete_item(0);  // this window's own change
        EXPECT_EQ(read_file("bullion_collection.json"), theirs) << "overwritten without asking";
        EXPECT_NE(status().toStdString().find("bullion_collection.json was changed by another program"),
                  std::string::npos)
            << status().toStdString();
        prompts.answers = {c.reload};
        // The question is posted as a queued call, not asked inside the save. Delivering those
        // events here opens it, which is why the answer could still be set on the line above.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::MetaCall);
        ASSERT_EQ(prompts.shown.size(), boxes + 1);  // one question, no save error besides it
        EXPECT_EQ(prompts.shown.back().title, QStringLiteral("File Changed Elsewhere"));
        EXPECT_TRUE(prompts.shown.back().text.startsWith(QStringLiteral("bullion_collection.json was changed by another program")));
        if (c.reload) {
            ASSERT_EQ(app->collection().lists.bullion_items.size(), 1u);
            EXPECT_EQ(app->collection().lists.bullion_items[0].find("name")->as_text(), "Theirs");
            EXPECT_EQ(read_file("bullion_collection.json"), theirs);
        } else {
            // Mine is saved, and theirs waits in the backups.
            EXPECT_EQ(read_file("bullion_collection.json"), write_record_list(app->collection().lists.bullion_items));
            EXPECT_EQ(app->collection().lists.bullion_items[0].find("name")->as_text(), "Kiwi");
            bool kept = false;
            for (const auto& entry : fs::directory_iterator("backups"))
                kept = kept || read_file(entry.path()) == theirs;
            EXPECT_TRUE(kept);
        }
        // The next change saves as usual.
        app->collection().duplicate_item(0, std::time(nullptr));
        // Holds after either choice: the app must now take the file on disk as its own, or this
        // save would be held back as well.
        EXPECT_EQ(read_file("bullion_collection.json"), write_record_list(app->collection().lists.bullion_items));
    }
}

// Two kinds of trouble: values that parse but make no sense are left out one by one, while a file
// that does not parse is left untouched and changes live only in memory.
TEST_F(DataSafety, SettingsAreMadePrivateReadCarefullyAndAChangeThatCannotBeKeptSaysSo)
{
    // 1e308 is still a finite double, so reading it succeeds and only the range check of 0 to 200
    // can reject it.
    write_file("settings.json", R"({"exchange_rates": {"date": "2099-01-01", "rates": {"NZD": 1.71}},
        "buy_back_percent": {"Gold": 1e308}})");
    // Sets the mode outright, so the test does not depend on the umask it runs under.
    ASSERT_EQ(::chmod("settings.json", 0644), 0);
    start();
    struct stat info {};
    ASSERT_EQ(::stat("settings.json", &info), 0);
    // The mask 07777 drops the file type bits that st_mode also holds.
    EXPECT_EQ(info.st_mode & 07777, 0600u);
    app->refresh_display();
    EXPECT_TRUE(status().contains(QStringLiteral("⚠ settings.json: left out the rates of 2099-01-01 (a day after "
                                                 "tomorrow); the Gold buy-back of 1e+308 % (outside 0 to 200 %)")))
        << status().toStdString();
    EXPECT_EQ(app->display().rates_date, "");  // the built-in table, not the future day's rates
    // Index 0 is Gold: the rejected value falls back to 100 %, not to the nearest limit of 200.
    EXPECT_EQ(app->settings().buy_back_percent(0), 100.0);

    // A file that cannot be read is never replaced; a change made meanwhile says so, once.
    app.reset();
    write_file("settings.json", "{broken");
    start();
    app->settings().set_buy_back_percent(1, 90.0);
    EXPECT_EQ(last_box().toStdString(),
              "Settings Not Kept / settings.json could not be read, so this change applies until Velmora closes but "
              "is not kept. Repair or remove the file to keep your settings.");
    const size_t boxes = prompts.shown.size();
    // A second change in the same run applies without a second box, as the user has already been
    // told.
    app->settings().set_buy_back_percent(1, 80.0);
    EXPECT_EQ(prompts.shown.size(), boxes);
    EXPECT_EQ(read_file("settings.json"), "{broken");
    EXPECT_EQ(app->settings().buy_back_percent(1), 80.0);
}

}  // namespace
}  // namespace velmora::test
