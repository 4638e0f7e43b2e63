// SPDX-License-Identifier: GPL-3.0-or-later
// Encrypted backups from the File menu: written whole or not at all,
// restored only once checked, and the passphrase asked as it must be.
#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QProgressDialog>
#include <QPushButton>
#include <QRegularExpression>
#include <QTimer>

#include <filesystem>

#include "gui/app_fixture.h"
#include "files/backup.h"
#include "files/local_time.h"
#include "views/portfolio_tab.h"
#include "support/two_holdings.h"
#include "widgets/passphrase_dialog.h"

namespace velmora::test {
namespace {

namespace fs = std::filesystem;
// Exports and restores encrypted backups through the menu actions and compares the whole data
// folder before and after. SetUp builds a collection with two holdings, one invoice and one sale,
// and finishes its saves so that the files on disk are settled. Each helper queues the path, the
// passphrase and any answer in prompts before it triggers its action, and the boxes shown are read
// back from prompts.shown. data_folder() turns the folder into a map from file name to content, so
// one comparison finds changed, missing and extra files alike. The passphrase dialog is also
// tested alone, and the reminder on a second start.
constexpr const char* kPassphrase = "correct horse battery staple";

// Every file of the data folder, backups and the lock aside.
std::map<std::string, std::string> data_folder(const fs::path& folder)
{
    std::map<std::string, std::string> files;
    for (const auto& entry : fs::recursive_directory_iterator(folder)) {
        // Names are relative to the folder, so two snapshots compare equal by content and
        // position.
        const std::string name = fs::relative(entry.path(), folder).string();
        // Sealed files are skipped because the tests write them into this same folder, where they
        // would make any later snapshot differ. Backups are skipped because a restore adds to
        // them.
        if (entry.is_regular_file() && !name.starts_with("backups") && name != ".velmora.lock" &&
            !name.ends_with(".vmbk"))
            files[name] = read_file(entry.path());
    }
    return files;
}

class EncryptedBackup : public AppFixture {
protected:
    void SetUp() override
    {
        std::string items = kTwoHoldings;
        // Puts an invoice into the holding dated 2024-02-20, just before its date_added key. If
        // that text were missing from kTwoHoldings, find would return npos and insert would throw.
        items.insert(items.find("\"date_added\": \"2024-02-20"), "\"invoice\": \"invoices/roo.pdf\", ");
        fs::create_directories(dir.path() / "invoices");
        write_file(dir.path() / "invoices/roo.pdf", std::string(200000, 'r'));
        write_file("bullion_collection.json", items);
        start();
        // Needs the running app, so it comes after start(). The sale is what puts sales.json into
        // the folder.
        ASSERT_TRUE(app->collection().record_sale(0, nzd_sale(2, 40.0), std::time(nullptr)));
        app->finish_saves();
    }
    bool export_to(const std::string& path)
    {
        prompts.files = {QString::fromStdString(path)};
        prompts.passphrases = {kPassphrase};
        find<QAction>("export_encrypted_backup_action")->trigger();
        // Success is judged by the file alone, so the path must not exist before the call.
        return fs::exists(path);
    }
    // The answer is yes by default, also for files that must be refused: if one of them got as far
    // as the question, the restore would go ahead and the folder comparison would show it.
    void restore_from(const std::string& path, const std::string& passphrase, bool confirm = true)
    {
        prompts.files = {QString::fromStdString(path)};
        prompts.passphrases = {passphrase};
        prompts.answers = {confirm};
        find<QAction>("restore_encrypted_backup_action")->trigger();
    }
    // Looks for the folder a backup is unpacked into, which must be gone after a restore whether
    // it succeeded or was refused.
    bool unsealed_folder_left() const
    {
        for (const auto& entry : fs::directory_iterator(dir.path()))
            if (entry.path().filename().string().starts_with(".velmora-unsealed-"))
                return true;
        return false;
    }
};

TEST_F(EncryptedBackup, ExportedThenRestoredWholeAndRefusedWhenWrongOrDamaged)
{
    const std::string sealed = (dir.path() / "away.vmbk").string();
    EXPECT_EQ(find<QLabel>("last_encrypted_backup")->text(), QStringLiteral("Last encrypted backup: never"));
    ASSERT_TRUE(export_to(sealed));
    // Searched by kind, because the passphrase prompt and the final box are recorded in the same
    // list.
    const auto asked_where = std::find_if(prompts.shown.begin(), prompts.shown.end(),
                                          [](const auto& shown) { return shown.kind == QStringLiteral("save_file"); });
    ASSERT_NE(asked_where, prompts.shown.end());
    // The proposed name carries the current date and time, so only its shape can be tested, such
    // as velmora-backup-20240131_235959.vmbk.
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^velmora-backup-\\d{8}_\\d{6}\\.vmbk$")).match(asked_where->text).hasMatch())
        << asked_where->text.toStdString();
    EXPECT_EQ(last_box(), QStringLiteral("Encrypted Backup / Encrypted backup saved:\n") + QString::fromStdString(sealed) +
                              QStringLiteral("\n\nKeep the passphrase safe: without it the backup cannot be opened."));
    EXPECT_TRUE(find<QLabel>("last_encrypted_backup")->text().startsWith(QStringLiteral("Last encrypted backup: 20")));
    EXPECT_NE(read_file("settings.json").find("\"last_encrypted_backup\": \""), std::string::npos);
    // Taken after the export, so it is the state that the restore has to bring back.
    const auto moment = data_folder(dir.path());
    ASSERT_TRUE(moment.contains("invoices/roo.pdf"));
    ASSERT_TRUE(moment.contains("sales.json"));

    // Later changes, then attempts that must change nothing.
    app->collection().delete_sale(0);
    // One of two holdings is left and no sale, the figures the restore question must quote as the
    // current ones.
    app->collection().delete_item(1);
    app->finish_saves();
    // Deleted from disk directly, so the invoice can only come back out of the sealed file.
    fs::remove(dir.path() / "invoices/roo.pdf");
    const auto later = data_folder(dir.path());
    std::string damaged = read_file(sealed);
    // Flips a single bit of the middle byte, 0x41 becoming 0x61 for example. The length and the
    // beginning stay as they were, so only a check of the content can notice.
    damaged[damaged.size() / 2] = static_cast<char>(damaged[damaged.size() / 2] ^ 0x20);
    const std::string damaged_path = (dir.path() / "damaged.vmbk").string();
    write_file(damaged_path, damaged);
    write_file(dir.path() / "notes.vmbk", "just some notes");
    // A wrong passphrase and a damaged file give the same text. A file that is no backup gets its
    // own and is not asked about again, since no passphrase could open it.
    const struct {
        std::string path;
        std::string passphrase;
        const char* box;
    } refused[] = {
        {sealed, "correct horse battery stapler", "Wrong passphrase, or the file is damaged. Type it again, or cancel."},
        {damaged_path, kPassphrase, "Wrong passphrase, or the file is damaged. Type it again, or cancel."},
        {(dir.path() / "notes.vmbk").string(), kPassphrase, "This is not an encrypted Velmora backup."},
    };
    for (const auto& attempt : refused) {
        // One passphrase is queued for each attempt, so a second request finds none and counts as
        // cancelled.
        restore_from(attempt.path, attempt.passphrase);
        // A wrong passphrase is asked again for the same file (here cancelled).
        const bool asked_again = prompts.shown.back().kind == QStringLiteral("passphrase");
        EXPECT_EQ(asked_again, std::string(attempt.box).starts_with("Wrong")) << attempt.path;
        // When the passphrase is asked for again, that prompt is the last entry and the message is
        // the one before it; otherwise the message is last.
        const auto& said = prompts.shown[prompts.shown.size() - (asked_again ? 2 : 1)];
        EXPECT_EQ(said.title + QStringLiteral(" / ") + said.text,
                  QStringLiteral("Restore Encrypted Backup / ") + QString::fromUtf8(attempt.box));
        // Compared with the same snapshot every time, so a change made by one attempt cannot hide
        // behind the next.
        EXPECT_EQ(data_folder(dir.path()), later) << attempt.path;
        EXPECT_FALSE(unsealed_folder_left());
    }

    // Checked whole, confirmed: the moment comes back, the data before it is backed up.
    const size_t backups_before = list_collection_backups(app->collection().paths())->size();
    restore_from(sealed, kPassphrase);
    EXPECT_EQ(last_box(), QStringLiteral("Success / Backup restored successfully!"));
    // The question said what the backup holds and what it replaces.
    const auto question = std::find_if(prompts.shown.rbegin(), prompts.shown.rend(),
                                       [](const auto& shown) { return shown.title == QStringLiteral("Confirm Restore"); });
    // The search above runs from the end, so it finds the newest question. The check must stop the
    // test here, because the iterator is read next.
    ASSERT_NE(question, prompts.shown.rend());
    // The first figures come from the sealed file, the two holdings, one sale and invoice of
    // SetUp; the others count what the deletions left.
    EXPECT_TRUE(question->text.contains(QStringLiteral(": 2 holdings, 1 sale, 1 attachment. Replace the current 1 "
                                                       "holding and 0 sales? They are backed up first.")))
        << question->text.toStdString();
    auto restored = data_folder(dir.path());
    // When this installation last sealed a backup is not rolled back by the restore.
    EXPECT_NE(restored["settings.json"].find("last_encrypted_backup"), std::string::npos);
    // Left out on both sides because the restore does not simply bring back the sealed settings.
    // All other files must match byte for byte.
    restored.erase("settings.json");
    auto expected = moment;
    expected.erase("settings.json");
    EXPECT_EQ(restored, expected);
    // The lists in memory must follow the restored files without a new start.
    EXPECT_EQ(app->collection().lists.bullion_items.size(), 2u);
    EXPECT_EQ(app->collection().lists.sales.size(), 1u);
    EXPECT_FALSE(unsealed_folder_left());
    EXPECT_GT(list_collection_backups(app->collection().paths())->size(), backups_before);
}

TEST_F(EncryptedBackup, CancelLeavesNoFileAndNoAnswerNoExport)
{
    const std::string sealed = (dir.path() / "cancelled.vmbk").string();
    // The key takes about a second to draw: Cancel is pressed while it is drawn.
    QTimer::singleShot(150, [] {
        // Runs inside the export, whose event loop turns while trigger() has not yet returned.
        // Only a visible progress dialog is touched, so other windows keep their buttons
        // unpressed.
        for (QWidget* widget : QApplication::topLevelWidgets())
            if (auto* progress = qobject_cast<QProgressDialog*>(widget); progress && progress->isVisible())
                for (QPushButton* button : progress->findChildren<QPushButton*>())
                    button->click();
    });
    EXPECT_FALSE(export_to(sealed));
    EXPECT_EQ(app->portfolio()->status(), QStringLiteral("Encrypted backup cancelled: no file was written"));
    // Searches for the word anywhere in a name, so a leftover temporary file derived from the
    // target would be found too.
    for (const auto& entry : fs::directory_iterator(dir.path()))
        EXPECT_EQ(entry.path().filename().string().find("cancelled"), std::string::npos) << entry.path();
    EXPECT_EQ(find<QLabel>("last_encrypted_backup")->text(), QStringLiteral("Last encrypted backup: never"));

    // No passphrase given: nothing written either.
    prompts.files = {QString::fromStdString(sealed)};
    // The passphrase list is not filled again after the cancelled export, so this request goes
    // unanswered.
    find<QAction>("export_encrypted_backup_action")->trigger();
    EXPECT_FALSE(fs::exists(sealed));
}

TEST_F(EncryptedBackup, PassphraseIsTypedTwiceLongEnoughWithAHint)
{
    // The dialog is never shown or run: its fields can be set and its button and hint read without
    // an event loop.
    PassphraseDialog dialog(root.get(), QStringLiteral("🔐 Export Encrypted Backup"), true);
    auto* first = dialog.findChild<QLineEdit*>(QStringLiteral("passphrase"));
    auto* second = dialog.findChild<QLineEdit*>(QStringLiteral("passphrase_again"));
    auto* ok = dialog.findChild<QPushButton*>(QStringLiteral("passphrase_ok"));
    auto* hint = dialog.findChild<QLabel*>(QStringLiteral("passphrase_hint"));
    EXPECT_EQ(first->echoMode(), QLineEdit::Password);
    // The length decides and the strength only advises: 12 characters are enough, and fifteen
    // times the same letter is accepted though called weak. The fifth case differs in its last
    // letter, so it is refused while the hint still rates the first field as good.
    const struct {
        const char* first;
        const char* second;
        bool accepted;
        const char* hint_starts;
    } cases[] = {
        {"", "", false, "Too short: at least 12 characters (0 so far)"},
        {"short one", "short one", false, "Too short"},
        {"aaaaaaaaaaaaaaa", "aaaaaaaaaaaaaaa", true, "Weak"},
        {"abcdefghijkl", "abcdefghijkl", true, "Fair"},
        {"abcdefghijklmnop", "abcdefghijklmnoq", false, "Good"},
        {"abcdefghijklmnop", "abcdefghijklmnop", true, "Good"},
        // A phrase every guesser tries first, however long.
        {"correct horse battery staple", "correct horse battery staple", true, "Weak: a common password"},
        {"plum orbit candle mosaic", "plum orbit candle mosaic", true, "Strong"},
    };
    // One dialog serves all cases in turn, so the button must also go back to disabled after an
    // accepted pair.
    for (const auto& c : cases) {
        first->setText(QString::fromUtf8(c.first));
        second->setText(QString::fromUtf8(c.second));
        EXPECT_EQ(ok->isEnabled(), c.accepted) << c.first << " / " << c.second;
        EXPECT_TRUE(hint->text().startsWith(QString::fromUtf8(c.hint_starts))) << hint->text().toStdString();
    }
    EXPECT_TRUE(hint->text().contains(QStringLiteral("cannot be recovered")));
    first->setText(QStringLiteral("correct horse battery"));
    second->setText(QStringLiteral("correct horse batter"));
    // The note about the difference comes at the end of the hint, after the rating, and does not
    // replace it.
    EXPECT_TRUE(hint->text().endsWith(QStringLiteral("The two passphrases differ."))) << hint->text().toStdString();
    second->setText(QStringLiteral("correct horse battery"));
    // Taking the passphrase also empties both fields, so its text does not stay behind in the
    // widgets.
    EXPECT_EQ(dialog.take_passphrase(), "correct horse battery");
    EXPECT_TRUE(first->text().isEmpty());
    EXPECT_TRUE(second->text().isEmpty());
}

// Thirty days without an encrypted backup and a change since: said once at start.
TEST_F(EncryptedBackup, ReminderAfterThirtyDaysWithChanges)
{
    // SetUp has already started an app. It is closed before the settings are written, so the
    // second start reads them from disk.
    app.reset();
    root.reset();
    const std::time_t now = std::time(nullptr);
    // Replaces the settings by this one stamp, 40 days or 3,456,000 seconds ago, which is past the
    // limit of thirty. The sale recorded in SetUp is the change since then.
    write_file("settings.json", "{\n  \"last_encrypted_backup\": \"" +
                                    format_local_time(now - 40 * 24 * 3600, kStampPattern) + "\"\n}");
    start();
    // The message may come after start() has returned, so it is waited for.
    EXPECT_TRUE(wait_until([&] {
        return app->portfolio()->status().contains(QStringLiteral(
            "🔐 No encrypted backup for 40 days and the collection has changed: File > 🔐 Export Encrypted Backup..."));
    })) << app->portfolio()->status().toStdString();
    // The stamp holds a time as well, but the label is compared up to the date only.
    EXPECT_TRUE(find<QLabel>("last_encrypted_backup")->text().startsWith(
        QStringLiteral("Last encrypted backup: ") + QString::fromStdString(format_local_time(now - 40 * 24 * 3600, "%Y-%m-%d"))));
}

}  // namespace
}  // namespace velmora::test
