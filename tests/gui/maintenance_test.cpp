// SPDX-License-Identifier: GPL-3.0-or-later
#include <QApplication>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTextEdit>
#include <QTreeView>
#include <QTreeWidget>

#include <filesystem>

#include "app/theme.h"
#include "dialogs/invoice_manager.h"
#include "dialogs/restore_dialog.h"
#include "views/settings_tab.h"
#include "gui/app_fixture.h"
#include "files/local_time.h"
#include "records/settings_file.h"
#include "files/backup.h"
#include "support/fake_quotes_server.h"
#include "support/two_holdings.h"

namespace velmora::test {
namespace {

namespace fs = std::filesystem;

// Exercises the upkeep commands: restoring and creating backups, clearing out unused invoices and
// pictures, sample data, the information texts, exchange rates and themes. Tests lay out files in
// the working folder before start(), because starting loads them and makes a backup of its own.
// Questions are answered from prompts.answers, and the boxes shown are read back through
// last_box() or prompts.shown. A restore is judged by the lists in memory and by the files on disk
// together. The exchange rate test talks to a local fake server, so it has to wait for replies.
class Maintenance : public AppFixture {
protected:
    // Counts the direct entries of the folder, whatever their kind; a default-constructed
    // directory_iterator is the end of the range. The folder must exist, since opening the
    // iterator throws otherwise.
    size_t backup_count() const
    {
        return static_cast<size_t>(std::distance(fs::directory_iterator("backups"), fs::directory_iterator()));
    }
};

TEST_F(Maintenance, RestoreListsNewestFirstBacksUpAndReloads)
{
    fs::create_directories("backups");
    // The time stamp leads the name, so sorting by name is also sorting by time. March is written
    // after January but has to be listed before it.
    write_file("backups/20240101_120000_bullion_collection.json", R"([{"id": 1, "name": "January"}])");
    write_file("backups/20240301_120000_bullion_collection.json", R"([{"id": 1, "name": "March"}])");
    // A backup of another file; the list offers collection backups, so this one must not appear
    // among the three entries.
    write_file("backups/20240401_120000_custom_items.json", "[]");
    write_file("bullion_collection.json", R"([{"id": 1, "name": "Now"}])");
    start();
    // Taken after start(), so the start-up backup is already included and a later difference comes
    // from the restore.
    const size_t before = backup_count();

    app->maintenance().restore_backup();
    auto* dialog = root->findChild<RestoreDialog*>();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Restore Backup"));
    auto* list = dialog->findChild<QListWidget*>(QStringLiteral("backup_list"));
    ASSERT_EQ(list->count(), 3);  // the start-up backup of today comes first
    EXPECT_EQ(list->item(1)->text(), QStringLiteral("20240301_120000_bullion_collection.json"));
    EXPECT_EQ(list->item(2)->text(), QStringLiteral("20240101_120000_bullion_collection.json"));

    dialog->restore_selected();
    EXPECT_EQ(last_box(), QStringLiteral("Warning / Please select a backup file"));

    list->setCurrentRow(2);
    // The answers are used up in turn by the questions; false declines this one.
    prompts.answers = {false};
    dialog->restore_selected();
    EXPECT_EQ(last_box(), QStringLiteral(
        "Confirm Restore / Restore from 20240101_120000_bullion_collection.json? No sales file was backed up at that "
        "moment, and none is recorded now. Current data will be backed up first; changes made so far can no longer "
        "be undone."));
    EXPECT_EQ(app->collection().lists.bullion_items[0].find("name")->as_text(), "Now");
    // Declining must come before any work is done: the list is unchanged and no backup has been
    // added.
    EXPECT_EQ(backup_count(), before);

    // Without the start-up backup, only the restore's own backup can hold "Now".
    for (const auto& entry : fs::directory_iterator("backups")) {
        // The prepared backups are stamped 2024 and the start-up one carries the present date, so
        // the prefix tells them apart.
        if (!entry.path().filename().string().starts_with("2024"))
            fs::remove(entry.path());
    }
    prompts.answers = {true};
    dialog->restore_selected();
    EXPECT_EQ(last_box(), QStringLiteral("Success / Backup restored successfully!"));
    EXPECT_EQ(app->collection().lists.bullion_items[0].find("name")->as_text(), "January");
    // The file has the exact text of the backup, not a freshly formatted version of the same data.
    EXPECT_EQ(read_file("bullion_collection.json"), R"([{"id": 1, "name": "January"}])");
    bool kept_now = false;
    // The name of the restore's own backup depends on the clock, so it is recognised by its
    // contents.
    for (const auto& entry : fs::directory_iterator("backups"))
        kept_now = kept_now || read_file(entry.path()) == R"([{"id": 1, "name": "Now"}])";
    EXPECT_TRUE(kept_now);
}

TEST_F(Maintenance, RestoreBringsBackTheSalesOfTheSameMoment)
{
    fs::create_directories("backups");
    write_file("backups/20240101_120000_bullion_collection.json", kTwoHoldings);
    write_file("backups/20240101_120000_sales.json", "[]");
    write_file("bullion_collection.json", kTwoHoldings);
    write_file("sales.json", "[]");
    start();
    const std::string moment = "20240101_120000_bullion_collection.json";
    const std::string items_then = read_file("backups/" + moment);

    // Recorded directly on the collection, without the sale window: two pieces of row 0 at 40 NZD,
    // which leaves 3 of 5. The backup set was made before that, with an empty sales file.
    ASSERT_TRUE(app->collection().record_sale(0, nzd_sale(2, 40), std::time(nullptr)));
    ASSERT_EQ(app->collection().lists.sales.size(), 1u);

    RestoreDialog* dialog = restore_dialog_at(moment.c_str());
    ASSERT_NE(dialog, nullptr);
    prompts.answers = {true};
    dialog->restore_selected();
    // A reference, not a copy, so the boxes of the second restore further down are seen through it
    // as well.
    const auto& shown = prompts.shown;
    ASSERT_GE(shown.size(), 2u);
    // The question is the last box but one, because the success message follows it.
    EXPECT_EQ(shown[shown.size() - 2].text.toStdString(),
              "Restore from " + moment + " and the sales as they were then (none recorded)? Current data will be "
              "backed up first; changes made so far can no longer be undone.");
    EXPECT_EQ(last_box(), QStringLiteral("Success / Backup restored successfully!"));
    // Five pieces held and none sold: the sale is not counted beside the pieces it took.
    EXPECT_TRUE(app->collection().lists.sales.empty());
    // Items and sales have to go back together. With the sale kept beside the restored 5 pieces,
    // the two sold would count twice, as held and as sold.
    EXPECT_EQ(app->collection().lists.bullion_items[0].find("quantity")->as_integer(), 5);
    EXPECT_EQ(read_file("bullion_collection.json"), items_then);
    EXPECT_EQ(read_file("sales.json"), "[]");

    // The restore's own backup holds the sale; restoring it brings it back with the three pieces left.
    const std::string newest = list_collection_backups(app->collection().paths())->front();
    // Cutting the file name off the end leaves the stamp with its trailing underscore, the part
    // that the files of one backup set share.
    const std::string stamp = newest.substr(0, newest.size() - std::string("bullion_collection.json").size());
    // Both files must get the same new stamp, as it is what ties the sales to the items. A stamp
    // in the past also cannot coincide with the one that the next restore gives to its own backup.
    for (const char* file : {"bullion_collection.json", "sales.json"})
        fs::rename("backups/" + stamp + file, std::string("backups/20240201_120000_") + file);
    const std::string with_sale = "20240201_120000_bullion_collection.json";
    // No event loop has run since the first dialog closed, so its deferred deletion is carried out
    // by hand; otherwise the old dialog could be found instead of the new one.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    dialog = restore_dialog_at(with_sale.c_str());
    ASSERT_NE(dialog, nullptr);
    prompts.answers = {true};
    dialog->restore_selected();
    EXPECT_EQ(shown[shown.size() - 2].text.toStdString(),
              "Restore from " + with_sale + " and the 1 sale recorded then? Current data will be backed up first; "
              "changes made so far can no longer be undone.");
    EXPECT_EQ(app->collection().lists.sales.size(), 1u);
    EXPECT_EQ(app->collection().lists.bullion_items[0].find("quantity")->as_integer(), 3);
}

TEST_F(Maintenance, UnreadableBackupIsRefusedAndNothingChanges)
{
    fs::create_directories("backups");
    // Cut off in the middle of an object, so parsing has to fail whatever the field names are.
    write_file("backups/20240101_120000_bullion_collection.json", "{not json");
    write_file("bullion_collection.json", R"([{"id": 1, "name": "Now"}])");
    start();
    const size_t before = backup_count();
    RestoreDialog* dialog = restore_dialog_at("20240101_120000_bullion_collection.json");
    ASSERT_NE(dialog, nullptr);
    prompts.answers = {true};
    dialog->restore_selected();
    EXPECT_TRUE(last_box().startsWith(QStringLiteral("Error / Could not restore backup: "))) << last_box().toStdString();
    // The dialog stays open after the failure, so another backup can be picked.
    EXPECT_TRUE(dialog->isVisible());
    // The chosen file is checked before anything is written: a refusal leaves not even the backup
    // that a restore makes first.
    EXPECT_EQ(backup_count(), before);
    EXPECT_EQ(read_file("bullion_collection.json"), R"([{"id": 1, "name": "Now"}])");
    EXPECT_EQ(app->collection().lists.bullion_items.size(), 1u);
}

TEST_F(Maintenance, NoBackupsToRestore)
{
    start();
    // The start-up backup is cleared away, leaving a folder that holds a backup but none of the
    // collection.
    fs::remove_all("backups");
    fs::create_directories("backups");
    write_file("backups/20240101_120000_custom_items.json", "[]");
    app->maintenance().restore_backup();
    EXPECT_EQ(last_box(), QStringLiteral("No Backups / No backup files found"));
    // Now the folder itself is gone, and the answer must be the same message and not an error from
    // reading the folder.
    fs::remove_all("backups");
    app->maintenance().restore_backup();
    EXPECT_EQ(last_box(), QStringLiteral("No Backups / No backup files found"));
}

TEST_F(Maintenance, InvoiceManagerListsOpensAndCleansUp)
{
    fs::create_directories("invoices");
    // 500 bytes, listed below as 0.5 KB.
    write_file("invoices/a.pdf", std::string(500, 'x'));
    write_file("invoices/orphan.pdf", "x");
    // A folder among the invoices, to show that the clean-up deals with files and leaves folders
    // alone.
    fs::create_directories("invoices/keep_folder");
    write_file("bullion_collection.json", R"([{"id": 1, "name": "A", "invoice": "invoices/a.pdf"},
        {"id": 2, "name": "Gone", "invoice": "invoices/missing.pdf"}])");
    start();
    app->maintenance().show_invoice_manager();
    auto* manager = root->findChild<InvoiceManager*>();
    ASSERT_NE(manager, nullptr);
    EXPECT_EQ(manager->size(), QSize(800, 600));
    auto* list = manager->findChild<QTreeWidget*>(QStringLiteral("invoice_list"));
    // Only an invoice that is both named by an item and present on disk is listed: missing.pdf has
    // no file and orphan.pdf has no item.
    ASSERT_EQ(list->topLevelItemCount(), 1);
    EXPECT_EQ(list->topLevelItem(0)->text(3), QStringLiteral("0.5 KB"));

    manager->open_selected_invoice();
    EXPECT_EQ(last_box(), QStringLiteral("Warning / Please select an invoice to open"));
    list->topLevelItem(0)->setSelected(true);
    manager->open_selected_invoice();
    // The fixture records what would be opened, so the path can be compared and no viewer starts.
    EXPECT_EQ(desktop.opened, QStringList{QStringLiteral("invoices/a.pdf")});
    manager->findChild<QPushButton*>(QStringLiteral("open_folder_button"))->click();
    EXPECT_EQ(desktop.opened.back(), QStringLiteral("invoices"));

    prompts.answers = {true};
    app->maintenance().cleanup_invoices();
    // One file and not two: orphan.pdf is removed, a.pdf is still named by an item, and the folder
    // is not counted.
    EXPECT_EQ(last_box(), QStringLiteral("Clean Up Complete / Removed 1 orphaned invoice files"));
    EXPECT_EQ(find<QLabel>("status_line")->text(), QStringLiteral("Cleaned up 1 invoice files"));
    EXPECT_TRUE(fs::exists("invoices/keep_folder"));
    EXPECT_FALSE(fs::exists("invoices/orphan.pdf"));
}

TEST_F(Maintenance, AttachmentsLiveWhileAnythingNamesThem)
{
    fs::create_directories("invoices");
    fs::create_directories("item_images");
    write_file("invoices/invoice_1_k.pdf", "the invoice");
    write_file("item_images/image_1_k.jpg", "the picture");
    // Named by no item, now or earlier, so it is the one file that a clean-up may take at once.
    write_file("invoices/nobody.pdf", "unnamed");
    write_file("bullion_collection.json", R"([{"id": 1, "name": "Kiwi", "invoice": "invoices/invoice_1_k.pdf",
        "image": "item_images/image_1_k.jpg"}, {"id": 2, "name": "Roo"}])");
    start();
    // This start's backup set, moved back in time so the restore's own backup cannot replace it.
    const std::string started = list_collection_backups(app->collection().paths())->front();
    // What remains is the stamp shared by the set, including its last underscore.
    const std::string stamp = started.substr(0, started.size() - std::string("bullion_collection.json").size());
    // The whole set moves to one stamp so that it stays together; files that this start did not
    // back up are skipped.
    for (const char* file : {"bullion_collection.json", "custom_items.json", "price_history.json", "sales.json"})
        if (fs::exists("backups/" + stamp + file))
            fs::rename("backups/" + stamp + file, std::string("backups/20240101_120000_") + file);

    // A delete that can be undone keeps its files through both clean-ups.
    app->collection().delete_item(0);
    // One yes for each of the two clean-ups.
    prompts.answers = {true, true};
    app->maintenance().cleanup_invoices();
    EXPECT_EQ(last_box(), QStringLiteral("Clean Up Complete / Removed 1 orphaned invoice files"));
    app->maintenance().cleanup_attachments();
    // nobody.pdf went in the first clean-up, and the files of the deleted Kiwi are still wanted by
    // the undo history, so nothing is left to remove.
    EXPECT_EQ(last_box(), QStringLiteral("Clean Up Complete / Removed 0 orphaned invoice and picture files"));
    EXPECT_FALSE(fs::exists("invoices/nobody.pdf"));
    app->undo_redo().undo();
    ASSERT_EQ(app->collection().lists.bullion_items.size(), 2u);
    EXPECT_EQ(read_file("invoices/invoice_1_k.pdf"), "the invoice");
    EXPECT_EQ(read_file("item_images/image_1_k.jpg"), "the picture");

    // Removing the invoice in Edit Item is undone with its file.
    ASSERT_TRUE(app->collection().remove_attachment(0, "invoice", true));
    EXPECT_TRUE(fs::exists("invoices/invoice_1_k.pdf"));
    app->undo_redo().undo();
    EXPECT_EQ(app->collection().lists.bullion_items[0].find("invoice")->as_text(), "invoices/invoice_1_k.pdf");
    EXPECT_TRUE(fs::exists("invoices/invoice_1_k.pdf"));

    // Deleted for good, then restored from the backup: the invoice comes back with its row.
    app->collection().delete_item(0);
    // With the history gone, no undo can bring the Kiwi back, so its invoice leaves the folder at
    // this point.
    app->collection().forget_history();
    EXPECT_FALSE(fs::exists("invoices/invoice_1_k.pdf"));
    RestoreDialog* dialog = restore_dialog_at("20240101_120000_bullion_collection.json");
    ASSERT_NE(dialog, nullptr);
    prompts.answers = {true};
    dialog->restore_selected();
    EXPECT_EQ(last_box(), QStringLiteral("Success / Backup restored successfully!"));
    ASSERT_EQ(app->collection().lists.bullion_items.size(), 2u);
    // The file was gone from the invoices folder before the restore, so its contents must have
    // been kept along with the backup and put back with the row.
    EXPECT_EQ(read_file("invoices/invoice_1_k.pdf"), "the invoice");
    EXPECT_EQ(read_file("item_images/image_1_k.jpg"), "the picture");
}

TEST_F(Maintenance, CreateBackupFailureIsShownInABox)
{
    write_file("bullion_collection.json", kTwoHoldings);
    start();
    app->maintenance().create_backup_now();
    EXPECT_TRUE(prompts.shown.empty());  // success is silent
    // A plain file takes the place of the folder, so creating anything below that path fails for
    // whoever runs the test, even a user with full rights.
    fs::remove_all("backups");
    write_file("backups", "a file where the folder was");
    app->maintenance().create_backup_now();
    EXPECT_TRUE(last_box().startsWith(QStringLiteral("Error / Backup failed: "))) << last_box().toStdString();
    // The file and the reason.
    EXPECT_TRUE(last_box().contains(QStringLiteral("bullion_collection.json"))) << last_box().toStdString();
    // The system's own wording for a path that leads through a plain file.
    EXPECT_TRUE(last_box().contains(QStringLiteral("Not a directory"))) << last_box().toStdString();
}

TEST_F(Maintenance, SampleDataIds)
{
    start();
    prompts.answers = {false};
    app->maintenance().generate_sample_data();
    EXPECT_TRUE(app->collection().lists.bullion_items.empty());
    // Declining must not even leave an empty collection file behind.
    EXPECT_FALSE(fs::exists("bullion_collection.json"));

    // Two answers, because the sample data is generated twice below.
    prompts.answers = {true, true};
    app->maintenance().generate_sample_data();
    EXPECT_EQ(last_box(), QStringLiteral("Success / Sample data added to your collection!"));
    // Three copies of the first item bring the four samples to seven, and the copies all repeat id
    // 1.
    for (int i = 0; i < 3; ++i)
        app->collection().lists.bullion_items.push_back(app->collection().lists.bullion_items[0]);  // seven items
    app->maintenance().generate_sample_data();
    ASSERT_EQ(app->collection().lists.bullion_items.size(), 11u);
    EXPECT_EQ(app->collection().lists.bullion_items[0].find("id")->as_integer(), 1);
    // New ids go on from the number of items: with seven present, the four new ones get 8 to 11 at
    // indexes 7 to 10. The repeated ids among the copies do not disturb this.
    EXPECT_EQ(app->collection().lists.bullion_items[7].find("id")->as_integer(), 8);
    EXPECT_EQ(app->collection().lists.bullion_items[10].find("id")->as_integer(), 11);
}

TEST_F(Maintenance, AboutAndInformationPanels)
{
    start();
    app->maintenance().show_about();
    // split() keeps empty parts, so blank lines count and the indexes below match the lines as
    // they are shown.
    const QStringList about = prompts.shown.back().text.split(QLatin1Char('\n'));
    EXPECT_EQ(prompts.shown.back().title, QStringLiteral("About Velmora"));
    ASSERT_EQ(about.size(), 24);  // 19 lines, each ended, then the diagnostics
    EXPECT_EQ(about[20], QStringLiteral("Diagnostics:"));
    // No prices have been fetched in this test, so the count starts at zero.
    EXPECT_EQ(about[21], QStringLiteral("• Price quotes held since start: 0"));
    EXPECT_EQ(about[1], QStringLiteral("Velmora v2.1"));
    EXPECT_EQ(about[11], QStringLiteral("• Invoice/receipt attachment and management"));
    EXPECT_EQ(about[18], QStringLiteral("For support or feature requests, please contact the developer."));

    const QStringList info = find<QTextEdit>("application_information")->toPlainText().split(QLatin1Char('\n'));
    ASSERT_EQ(info.size(), 32);
    EXPECT_EQ(info[8], QStringLiteral("• Live price updates with currency conversion (10-second refresh)"));
    EXPECT_EQ(info[30], QStringLiteral("• Auto-refresh every 10 seconds"));
    auto* developer = find<QTextEdit>("developer_information");
    EXPECT_TRUE(developer->isReadOnly());
    EXPECT_EQ(developer->toPlainText().split(QLatin1Char('\n'))[3], QStringLiteral("Version: 2.1"));
}

TEST_F(Maintenance, ExchangeRatesFromTheQuotesService)
{
    FakeQuotesServer server;
    // Environment variables hold for the whole process, so both sources are pointed at the local
    // server and no request leaves the machine.
    qputenv("VELMORA_QUOTES_URL", server.url().c_str());
    qputenv("VELMORA_ECB_URL", (server.url() + "/ecb").c_str());
    // Four currencies get a rate and the star covers any other request, which fails. USD needs
    // none, as the rates are given per US dollar.
    server.set_modes(R"({"NZD=X": "ok:1.7", "AUD=X": "ok:1.55", "EUR=X": "ok:0.9", "GBP=X": "ok:0.8", "*": "fail"})");
    write_file("bullion_collection.json", R"([{"id": 1, "name": "US Coin", "metal_type": "Collectible", "weight": 1.0,
        "purity": 1.0, "purchase_price": 100.0, "purchase_currency": "USD"}])");
    start();
    EXPECT_EQ(find<SettingsTab>("settings_frame")->rates_cell(0, 3), QStringLiteral("built-in"));
    // Looks the cell up anew on each call, so the same expression shows the price before and after
    // the rates change.
    auto purchase_cell = [&] { return find<QTreeView>("tree")->model()->index(0, 6).data().toString(); };
    // 100.00 USD at the built-in 1.65 is 165.00 NZD; the fetched 1.7 makes it 170.00 further down.
    EXPECT_EQ(purchase_cell(), QStringLiteral("$165.00"));
    EXPECT_EQ(find<QLabel>("rates_status")->text(), QStringLiteral("Exchange rates: built-in, not fetched yet"));
    app->prices().update_exchange_rates();
    EXPECT_EQ(find<QLabel>("status_line")->text(), QStringLiteral("Updating exchange rates..."));
    // The update runs in the background: the call returns with only the status line changed, and
    // the box comes when the replies are in.
    ASSERT_TRUE(wait_until([&] { return last_box().contains(QStringLiteral("Exchange rates")); }));
    EXPECT_EQ(last_box(), QStringLiteral("Info / Exchange rates updated from online source"));
    EXPECT_EQ(app->display().rates.at("NZD"), 1.7);
    EXPECT_EQ(app->display().rates.at("GBP"), 0.8);
    EXPECT_EQ(app->display().rates.at("USD"), 1.0);
    EXPECT_EQ(purchase_cell(), QStringLiteral("$170.00"));  // at once, not at the next cycle
    const QString today = QString::fromStdString(format_local_time(std::time(nullptr), kDatePattern));
    EXPECT_EQ(find<QLabel>("status_line")->text(),
              QStringLiteral("Exchange rates updated: the rates of %1 (quotes service)").arg(today));
    // The Settings tab shows the rates now in use, with their day and source.
    auto* settings = find<SettingsTab>("settings_frame");
    // Columns are code, rate with four decimals, day and source. NZD is row 0, USD row 1 and GBP
    // row 4.
    const QStringList nzd = {settings->rates_cell(0, 0), settings->rates_cell(0, 1), settings->rates_cell(0, 2),
                             settings->rates_cell(0, 3)};
    EXPECT_EQ(nzd, (QStringList{QStringLiteral("NZD"), QStringLiteral("1.7000"), today,
                                QStringLiteral("fetched (quotes service)")}));
    EXPECT_EQ(settings->rates_cell(1, 0), QStringLiteral("USD"));
    EXPECT_EQ(settings->rates_cell(1, 1), QStringLiteral("1.0000"));
    EXPECT_EQ(settings->rates_cell(4, 1), QStringLiteral("0.8000"));
    EXPECT_EQ(find<QLabel>("rates_status")->text(), QString());
    // Kept for the next start, with the day they are from.
    const SettingsLoad kept = load_settings("settings.json");
    // Checked with an ASSERT because the two lines below dereference the optional.
    ASSERT_TRUE(kept.settings.saved_rates().has_value());
    EXPECT_EQ(kept.settings.saved_rates()->date, format_local_time(std::time(nullptr), kDatePattern));
    EXPECT_EQ(kept.settings.saved_rates()->rates.at("NZD"), 1.7);

    server.set_modes(R"({"*": "fail"})");
    // Emptied so that the wait below ends on the box of the second update.
    prompts.shown.clear();
    app->prices().update_exchange_rates();
    ASSERT_TRUE(wait_until([&] { return last_box().startsWith(QStringLiteral("Error")); }));
    // Both sources are named with their own reason: the quotes service by its first failing
    // currency, then the ECB address.
    EXPECT_EQ(last_box(), QStringLiteral("Error / Could not update exchange rates: NZD=X: HTTP 500 Internal Server "
                                         "Error; ECB: HTTP 404 Not Found"));
    // A failed update leaves the rates from the last good one in use and does not fall back to the
    // built-in table.
    EXPECT_EQ(app->display().rates.at("NZD"), 1.7);
    // The server ends with this test but the variables do not, so they are pointed away from it
    // for the tests that follow.
    qputenv("VELMORA_QUOTES_URL", "http://127.0.0.1:9");
    qputenv("VELMORA_ECB_URL", "http://127.0.0.1:9");
}

TEST_F(Maintenance, ThemesChangeTheWholeApplication)
{
    start();
    // Taken before any switch, so the last check can ask for exactly this colour and not merely a
    // similar one.
    const QColor original = QApplication::palette().color(QPalette::Window);
    apply_theme(QStringLiteral("Dark"));
    // Lightness runs from 0 to 255, so below 80 is clearly dark and above 180 clearly light,
    // without tying the test to exact colours.
    EXPECT_LT(QApplication::palette().color(QPalette::Window).lightness(), 80);
    apply_theme(QStringLiteral("Light"));
    EXPECT_GT(QApplication::palette().color(QPalette::Window).lightness(), 180);
    // Has to undo both switches completely; it also leaves the shared palette as later tests
    // expect it.
    apply_theme(QStringLiteral("Default"));
    EXPECT_EQ(QApplication::palette().color(QPalette::Window), original);
}

}  // namespace
}  // namespace velmora::test
