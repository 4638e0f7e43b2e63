// SPDX-License-Identifier: GPL-3.0-or-later
// Encrypted backups: one file that can leave the house, and its restore.
#include <QFileInfo>
#include <QWidget>

#include <algorithm>
#include <ctime>

#include "app/vault_controller.h"

#include "app/kept_settings.h"
#include "collection/collection.h"
#include "dialogs/vault_progress.h"
#include "platform/prompts.h"
#include "files/console.h"
#include "vault/backup_reminder.h"
#include "vault/sealed_backup.h"

namespace velmora {
namespace {

// Seals the data files into one file under a passphrase and brings such a file back. The long work
// runs behind a progress box on its own copies of the paths and the passphrase, and its outcome is
// judged here, where the user is told. Export lets the pending saves finish before it gathers the
// files; restore unseals into a separate folder, then asks and makes a plain backup before it
// touches the collection. The time of the last sealed backup lives in the settings and feeds both
// the Settings line and the reminder.
const QString kFilter = QStringLiteral("Velmora encrypted backup (*.vmbk);;All files (*)");

}  // namespace

VaultController::VaultController(QWidget* parent, Prompts& prompts, Collection& collection, KeptSettings& settings,
                                 Hooks hooks)
    : parent_(parent), prompts_(prompts), collection_(collection), settings_(settings), hooks_(std::move(hooks))
{
}

void VaultController::export_encrypted_backup()
{
    const QString title = QStringLiteral("🔐 Export Encrypted Backup");
    // Read once, so that the proposed file name and the time stored after success mean the same
    // moment, however long the prompts and the sealing take.
    const std::time_t now = std::time(nullptr);
    QString target = prompts_.save_file_named(parent_, QStringLiteral("Export Encrypted Backup"),
                                                      QString::fromStdString(sealed_backup_name(now)), kFilter);
    if (target.isEmpty())
        return;
    // A name typed without an extension gets one: "home" becomes "home.vmbk", while "home.old"
    // stays as it is.
    if (QFileInfo(target).suffix().isEmpty())
        target += QStringLiteral(".vmbk");
    std::optional<std::string> passphrase = prompts_.passphrase(parent_, title, true);
    if (!passphrase)
        return;
    // The files as the last change left them.
    hooks_.finish_saves();
    collection_.wait_for_reader();
    std::vector<SealedMember> members = data_folder_members(collection_.paths(), collection_.lists);
    // The count has to be taken here, because the list is moved into the job below and is no
    // longer usable afterwards.
    const QString label = QStringLiteral("Encrypting %1 files...").arg(members.size());
    const std::string path = target.toStdString();
    const SealOutcome outcome = run_with_progress(
        parent_, title, label,
        [members = std::move(members), path, secret = *passphrase](const CopyProgress& progress) mutable {
            // The job seals with its own copy of the passphrase and wipes that copy as soon as it
            // is done; the lambda is mutable because wiping changes the captured value.
            SealOutcome sealed = write_sealed_backup(path, members, secret, KdfParams{}, progress);
            wipe_secret(secret);
            return sealed;
        });
    // Wiped before the outcome is looked at, so that none of the returns below can leave it
    // behind.
    wipe_secret(*passphrase);
    if (outcome.cancelled) {
        hooks_.set_status(QStringLiteral("Encrypted backup cancelled: no file was written"));
        return;
    }
    if (!outcome.ok) {
        prompts_.error(parent_, QStringLiteral("Error"),
                               QStringLiteral("Could not write the encrypted backup: ") +
                                   QString::fromStdString(outcome.error));
        return;
    }
    // Only a finished file moves the time, so a cancelled or failed export leaves the reminder as
    // it was. The time is set before the line is shown, since the line reads it from the settings.
    settings_->set_last_encrypted_backup(now);
    settings_.keep();
    show_last_encrypted_backup();
    hooks_.set_status(QStringLiteral("🔐 Encrypted backup of %1 files written to %2").arg(outcome.names.size()).arg(target));
    prompts_.information(
        parent_, QStringLiteral("Encrypted Backup"),
        QStringLiteral("Encrypted backup saved:\n%1\n\nKeep the passphrase safe: without it the backup cannot be "
                       "opened.")
            .arg(target));
}

void VaultController::restore_encrypted_backup()
{
    const QString title = QStringLiteral("🔐 Restore Encrypted Backup");
    const QString source = prompts_.open_file(parent_, QStringLiteral("Restore Encrypted Backup"), kFilter);
    if (source.isEmpty())
        return;
    std::optional<std::string> passphrase = prompts_.passphrase(parent_, title, false);
    if (!passphrase)
        return;
    // The backup is unpacked into a folder of its own, so that a wrong passphrase or a damaged
    // file shows up before any current data is touched.
    const std::optional<std::string> made = make_unsealing_folder();
    if (!made) {
        prompts_.error(parent_, QStringLiteral("Error"),
                               QStringLiteral("Could not restore: cannot make a folder to check the backup in"));
        wipe_secret(*passphrase);
        return;
    }
    const std::string folder = *made;
    const std::string path = source.toStdString();
    const SealOutcome outcome = run_with_progress(
        parent_, title, QStringLiteral("Decrypting and checking the backup..."),
        [path, folder, paths = collection_.paths(), secret = *passphrase](const CopyProgress& progress) mutable {
            SealOutcome unsealed = unseal_backup(path, secret, folder, paths, progress);
            wipe_secret(secret);
            return unsealed;
        });
    wipe_secret(*passphrase);
    // Removes the unsealed files on each way out from here: cancel, a fault, a No to the question,
    // a failed restore or success. It runs when the function ends, so the restore below can still
    // read the folder.
    struct Cleanup {
        std::string folder;
        ~Cleanup() { remove_tree(folder); }
    } cleanup{folder};
    if (outcome.cancelled) {
        hooks_.set_status(QStringLiteral("Restore cancelled: nothing was changed"));
        return;
    }
    if (!outcome.ok) {
        // Wrong passphrase and damage share one text, as the fault does not tell them apart. A
        // backup that is too costly to open shows its error as it stands; the remaining faults get
        // the prefix.
        const QString text = outcome.fault == SealFault::WrongOrDamaged
                                 ? QStringLiteral("Wrong passphrase, or the file is damaged.")
                             : outcome.fault == SealFault::NotABackup
                                 ? QStringLiteral("This is not an encrypted Velmora backup.")
                             : outcome.fault == SealFault::TooCostly
                                 ? QString::fromStdString(outcome.error)
                                 : QStringLiteral("Could not restore: ") + QString::fromStdString(outcome.error);
        prompts_.error(parent_, QStringLiteral("Restore Encrypted Backup"), text);
        return;
    }
    // Asked only once the backup has been opened and checked, so a No leaves the collection as it
    // was.
    if (!prompts_.question(parent_, QStringLiteral("Confirm Restore"),
                                   QStringLiteral("Restore from %1? Current data will be backed up first.")
                                       .arg(QFileInfo(source).fileName())))
        return;
    // Remembered before the restore, because the reload below brings in the settings of the moment
    // restored.
    const std::optional<std::time_t> last_sealed = settings_->last_encrypted_backup();
    hooks_.back_up();
    if (auto error = collection_.restore_unsealed(folder, outcome.names, std::time(nullptr))) {
        prompts_.error(parent_, QStringLiteral("Error"),
                       QStringLiteral("Could not restore backup: ") + QString::fromStdString(*error));
        return;
    }
    hooks_.reload();
    // When this installation last sealed a backup is not part of the moment restored.
    if (last_sealed && (!settings_->last_encrypted_backup() || *settings_->last_encrypted_backup() < *last_sealed)) {
        // The later time wins. If the restored settings say day 10 and this installation sealed on
        // day 30, day 30 is put back; the other way round the restored day 30 stays. A missing
        // restored time counts as older.
        settings_->set_last_encrypted_backup(*last_sealed);
        settings_.keep();
    }
    show_last_encrypted_backup();
    prompts_.information(parent_, QStringLiteral("Success"), QStringLiteral("Backup restored successfully!"));
}

void VaultController::show_last_encrypted_backup()
{
    hooks_.show_last(QString::fromStdString(last_encrypted_backup_text(settings_->last_encrypted_backup())));
}

std::optional<QString> VaultController::reminder() const
{
    // One clock reading serves both the search for the first known moment and the reminder, so the
    // two cannot disagree about the present.
    const std::time_t now = std::time(nullptr);
    const DataPaths& paths = collection_.paths();
    const auto note = encrypted_backup_reminder(settings_->last_encrypted_backup(), first_known_moment(paths, now),
                                                records_changed_at(paths), now);
    if (!note)
        return std::nullopt;
    return QString::fromStdString(*note);
}

}  // namespace velmora
