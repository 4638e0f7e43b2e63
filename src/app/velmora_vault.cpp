// SPDX-License-Identifier: GPL-3.0-or-later
// Encrypted backups: one file that can leave the house, and its restore.
#include <QFileInfo>
#include <QMainWindow>

#include <algorithm>
#include <ctime>

#include "app/velmora.h"
#include "dialogs/vault_progress.h"
#include "platform/prompts.h"
#include "store/console.h"
#include "vault/backup_reminder.h"
#include "vault/sealed_backup.h"
#include "views/settings_tab.h"

namespace velmora {
namespace {

// Writes the collection into one encrypted file and brings such a file back. Both directions ask
// for a file and a passphrase, run the slow work behind a progress dialog, wipe the passphrase and
// then act on the outcome. A restore unpacks into a folder of its own and touches the collection
// after the user agrees; the lists, archive and settings are then loaded anew. The time of the
// last export lives in the settings, where the Settings tab's line and the start reminder read it.
const QString kFilter = QStringLiteral("Velmora encrypted backup (*.vmbk);;All files (*)");

}  // namespace

void Velmora::export_encrypted_backup()
{
    const QString title = QStringLiteral("🔐 Export Encrypted Backup");
    const std::time_t now = std::time(nullptr);
    QString target = platform.prompts.save_file_named(root, QStringLiteral("Export Encrypted Backup"),
                                                      QString::fromStdString(sealed_backup_name(now)), kFilter);
    if (target.isEmpty())
        return;
    // A typed name without a suffix gets one: "coins" becomes "coins.vmbk", while "coins.old" is
    // left as it is.
    if (QFileInfo(target).suffix().isEmpty())
        target += QStringLiteral(".vmbk");
    std::optional<std::string> passphrase = platform.prompts.passphrase(root, title, true);
    if (!passphrase)
        return;
    // The files as the last change left them.
    finish_saves();
    collection.wait_for_reader();
    std::vector<SealedMember> members = data_folder_members(paths, collection.lists);
    // Counted before the job below takes the vector by move; afterwards its size could not be
    // relied on.
    const QString label = QStringLiteral("Encrypting %1 files...").arg(members.size());
    const std::string path = target.toStdString();
    // The job owns its members, path and passphrase, so it leans on no local variable here. It is
    // mutable because it wipes its own passphrase.
    const SealOutcome outcome = run_with_progress(
        root, title, label,
        [members = std::move(members), path, secret = *passphrase](const CopyProgress& progress) mutable {
            // The result is held in a variable so that the passphrase can be wiped between the
            // work and the return.
            SealOutcome sealed = write_sealed_backup(path, members, secret, KdfParams{}, progress);
            wipe_secret(secret);
            return sealed;
        });
    // Wiped before the outcome is looked at, so the cancelled, failed and successful ways out are
    // all covered.
    wipe_secret(*passphrase);
    // Tested ahead of ok, so that the user's own cancel gives a status line and not an error box.
    if (outcome.cancelled) {
        set_status(QStringLiteral("Encrypted backup cancelled: no file was written"));
        return;
    }
    if (!outcome.ok) {
        platform.prompts.error(root, QStringLiteral("Error"),
                               QStringLiteral("Could not write the encrypted backup: ") +
                                   QString::fromStdString(outcome.error));
        return;
    }
    // Reached on success alone. The time kept is the one read before the first prompt, so a change
    // made while the export ran is later than it.
    settings_.set_last_encrypted_backup(now);
    keep_settings();
    show_last_encrypted_backup();
    // The count goes in first: it holds no percent sign, so a path that happens to contain "%1" is
    // not filled in by mistake.
    set_status(QStringLiteral("🔐 Encrypted backup of %1 files written to %2").arg(outcome.names.size()).arg(target));
    platform.prompts.information(
        root, QStringLiteral("Encrypted Backup"),
        QStringLiteral("Encrypted backup saved:\n%1\n\nKeep the passphrase safe: without it the backup cannot be "
                       "opened.")
            .arg(target));
}

void Velmora::restore_encrypted_backup()
{
    const QString title = QStringLiteral("🔐 Restore Encrypted Backup");
    const QString source = platform.prompts.open_file(root, QStringLiteral("Restore Encrypted Backup"), kFilter);
    if (source.isEmpty())
        return;
    std::optional<std::string> passphrase = platform.prompts.passphrase(root, title, false);
    if (!passphrase)
        return;
    const std::optional<std::string> made = make_unsealing_folder();
    if (!made) {
        platform.prompts.error(root, QStringLiteral("Error"),
                               QStringLiteral("Could not restore: cannot make a folder to check the backup in"));
        // The passphrase is already in memory when the folder fails, so this early way out has to
        // wipe it as well.
        wipe_secret(*passphrase);
        return;
    }
    const std::string folder = *made;
    const std::string path = source.toStdString();
    // The job gets its own copy of paths and of the passphrase, and so does not reach into this
    // object while it runs.
    const SealOutcome outcome = run_with_progress(
        root, title, QStringLiteral("Decrypting and checking the backup..."),
        [path, folder, paths = paths, secret = *passphrase](const CopyProgress& progress) mutable {
            SealOutcome unsealed = unseal_backup(path, secret, folder, paths, progress);
            wipe_secret(secret);
            return unsealed;
        });
    wipe_secret(*passphrase);
    // Removes the unpacked files on each return below: cancelled, failed, declined, or restored.
    // It stands ahead of those checks for that reason, and the folder must stay in place until
    // restore_unsealed has used it.
    struct Cleanup {
        std::string folder;
        ~Cleanup() { remove_tree(folder); }
    } cleanup{folder};
    if (outcome.cancelled) {
        set_status(QStringLiteral("Restore cancelled: nothing was changed"));
        return;
    }
    if (!outcome.ok) {
        // Three faults have a wording of their own; TooCostly shows the error text bare, and what
        // remains gets the "Could not restore" prefix.
        const QString text = outcome.fault == SealFault::WrongOrDamaged
                                 ? QStringLiteral("Wrong passphrase, or the file is damaged.")
                             : outcome.fault == SealFault::NotABackup
                                 ? QStringLiteral("This is not an encrypted Velmora backup.")
                             : outcome.fault == SealFault::TooCostly
                                 ? QString::fromStdString(outcome.error)
                                 : QStringLiteral("Could not restore: ") + QString::fromStdString(outcome.error);
        platform.prompts.error(root, QStringLiteral("Restore Encrypted Backup"), text);
        return;
    }
    // Asked once the file has been opened and checked, so a wrong passphrase is reported before
    // the user has to decide.
    if (!platform.prompts.question(root, QStringLiteral("Confirm Restore"),
                                   QStringLiteral("Restore from %1? Current data will be backed up first.")
                                       .arg(QFileInfo(source).fileName())))
        return;
    // Read now, because load_settings below replaces the settings that hold it.
    const std::optional<std::time_t> last_sealed = settings_.last_encrypted_backup();
    // This also finishes pending saves before the restore replaces the files.
    create_backup();
    // A returned string is an error; an empty optional means the restore went through and the
    // reload can begin.
    if (auto error = collection.restore_unsealed(folder, outcome.names, std::time(nullptr))) {
        platform.prompts.error(root, QStringLiteral("Error"),
                               QStringLiteral("Could not restore backup: ") + QString::fromStdString(*error));
        return;
    }
    load_all_data();
    load_daily_archive();
    load_settings();
    // When this installation last sealed a backup is not part of the moment restored.
    if (last_sealed && (!settings_.last_encrypted_backup() || *settings_.last_encrypted_backup() < *last_sealed)) {
        // The time is just moved forward: with 2000 before the restore and 1500 in the restored
        // settings, 2000 is put back, while a restored 2500 stays.
        settings_.set_last_encrypted_backup(*last_sealed);
        keep_settings();
    }
    apply_source_choices();
    show_last_encrypted_backup();
    show_discreet_mode();
    // Comes after the loads, since the table is valued from the lists and settings just read.
    refresh_display();
    refresh_history();
    platform.prompts.information(root, QStringLiteral("Success"), QStringLiteral("Backup restored successfully!"));
}

// Does nothing while there is no Settings tab. The time may be absent, and is passed on as an
// optional for the text to deal with.
void Velmora::show_last_encrypted_backup()
{
    if (settings_frame)
        static_cast<SettingsTab*>(settings_frame)
            ->show_last_encrypted_backup(
                QString::fromStdString(last_encrypted_backup_text(settings_.last_encrypted_backup())));
}

// Adds to the start note that load_all_data also writes to and that add_storage_note puts on the
// status line.
void Velmora::note_encrypted_backup_reminder()
{
    const std::time_t now = std::time(nullptr);
    const auto note = encrypted_backup_reminder(settings_.last_encrypted_backup(), first_known_moment(paths, now),
                                                records_changed_at(paths), now);
    if (!note)
        return;
    const QString text = QString::fromStdString(*note);
    // Joins to what is there: "A" followed by "B" gives "A | B", and an empty note takes the text
    // without a separator.
    start_note_ = start_note_.isEmpty() ? text : start_note_ + QStringLiteral(" | ") + text;
}

}  // namespace velmora
