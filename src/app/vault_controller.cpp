// SPDX-License-Identifier: GPL-3.0-or-later
// Encrypted backups: one file that can leave the house, and its restore.
#include <QFileInfo>
#include <QWidget>

#include <algorithm>
#include <ctime>

#include "app/vault_controller.h"

#include <QDateTime>
#include <QRegularExpression>

#include "present/restore_question.h"

#include "app/kept_settings.h"
#include "collection/collection.h"
#include "dialogs/vault_progress.h"
#include "platform/prompts.h"
#include "files/console.h"
#include "vault/backup_reminder.h"
#include "vault/sealed_backup.h"

namespace velmora {
namespace {

const QString kFilter = QStringLiteral("Velmora encrypted backup (*.vmbk);;All files (*)");

}  // namespace

// The prompts, collection and settings are held by reference and the parent as a plain pointer, so
// all of them must outlive this object. The hooks are moved in and are called without a check, so
// each one must be set.
VaultController::VaultController(QWidget* parent, Prompts& prompts, Collection& collection, KeptSettings& settings,
                                 Hooks hooks)
    : parent_(parent), prompts_(prompts), collection_(collection), settings_(settings), hooks_(std::move(hooks))
{
}

// Path and passphrase are asked for before the saves are waited on, so a cancel at either box
// costs nothing. The time of the backup is recorded only after the file was written.
void VaultController::export_encrypted_backup()
{
    const QString title = QStringLiteral("🔐 Export Encrypted Backup");
    // Read once: the same moment names the file and is later kept as the time of the last backup,
    // however long the encryption takes.
    const std::time_t now = std::time(nullptr);
    QString target = prompts_.save_file_named(parent_, QStringLiteral("Export Encrypted Backup"),
                                                      QString::fromStdString(sealed_backup_name(now)), kFilter);
    if (target.isEmpty())
        return;
    // Only a name without any suffix gets one: "house" becomes "house.vmbk", while "house.old"
    // stays as typed.
    if (QFileInfo(target).suffix().isEmpty())
        target += QStringLiteral(".vmbk");
    std::optional<std::string> passphrase = prompts_.passphrase(parent_, title, true);
    if (!passphrase)
        return;
    // The files as the last change left them.
    hooks_.finish_saves();
    collection_.wait_for_reader();
    std::vector<SealedMember> members = data_folder_members(collection_.paths(), collection_.lists);
    // Made before the list of members is moved into the work below; read afterwards, its size
    // would no longer be the count.
    const QString label = QStringLiteral("Encrypting %1 files...").arg(members.size());
    const std::string path = target.toStdString();
    // The work owns what it needs: the moved member list, its own path and its own copy of the
    // passphrase. It is mutable because wipe_secret() has to change that captured copy.
    const SealOutcome outcome = run_with_progress(
        parent_, title, label,
        [members = std::move(members), path, secret = *passphrase](const CopyProgress& progress) mutable {
            SealOutcome sealed = write_sealed_backup(path, members, secret, KdfParams{}, progress);
            wipe_secret(secret);
            return sealed;
        });
    // The prompt's own copy, separate from the one wiped inside the work. It goes before the
    // outcome is looked at, so the returns for cancel and failure pass this point too.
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

// Reads the unsealed record files from the checking folder, not the live ones, and sets their
// counts beside the lists now in memory. load_record_file() returns something only on failure;
// that count then stays as RestoreCounts starts it, and the question is still asked.
RestoreCounts VaultController::counts_of_unsealed(const std::string& folder, const std::vector<std::string>& names,
                                                  const QString& source) const
{
    RestoreCounts counts;
    const DataPaths& paths = collection_.paths();
    RecordList records;
    if (!load_record_file(folder + "/" + paths.filename, records))
        counts.holdings = records.size();
    // The same list is used for both files; without clearing it, holdings could be counted among
    // the sales.
    records.clear();
    if (!load_record_file(folder + "/" + paths.sales_file, records))
        counts.sales = records.size();
    // Each comparison adds 0 or 1. The slash belongs to the test: a sibling folder whose name
    // merely begins with the same letters is not counted.
    for (const std::string& name : names)
        counts.attachments += name.starts_with(paths.invoices_dir + "/") || name.starts_with(paths.images_dir + "/");
    counts.current_holdings = collection_.lists.bullion_items.size();
    counts.current_sales = collection_.lists.sales.size();
    // When it was written: its name's stamp ("velmora-backup-20251217_193320"), else the file's time.
    const QString stem = QFileInfo(source).completeBaseName();
    // Searched for anywhere in the name, so a renamed file still matches if the stamp survived.
    // "20251217_193320" yields 2025, 12, 17, 19 and 33, shown as "2025-12-17 19:33"; the seconds
    // are left out.
    const QRegularExpressionMatch stamp =
        QRegularExpression(QStringLiteral("(\\d{4})(\\d{2})(\\d{2})_(\\d{2})(\\d{2})")).match(stem);
    if (stamp.hasMatch())
        counts.when = QStringLiteral("%1-%2-%3 %4:%5")
                          .arg(stamp.captured(1), stamp.captured(2), stamp.captured(3), stamp.captured(4),
                               stamp.captured(5))
                          .toStdString();
    else
        counts.when = QFileInfo(source).lastModified().toString(QStringLiteral("yyyy-MM-dd HH:mm")).toStdString();
    return counts;
}

// The backup is first unsealed into a folder of its own, counted there and shown in a question.
// The collection's files are replaced only after a yes, and after a plain backup of what stands
// now.
void VaultController::restore_encrypted_backup()
{
    const QString title = QStringLiteral("🔐 Restore Encrypted Backup");
    const QString source = prompts_.open_file(parent_, QStringLiteral("Restore Encrypted Backup"), kFilter);
    if (source.isEmpty())
        return;
    const std::optional<std::string> made = make_unsealing_folder();
    if (!made) {
        prompts_.error(parent_, QStringLiteral("Error"),
                               QStringLiteral("Could not restore: cannot make a folder to check the backup in"));
        return;
    }
    const std::string folder = *made;
    // Removes the folder of decrypted files on every return from here on, including a cancelled
    // passphrase and a refused question. It keeps its own copy of the path.
    struct Cleanup {
        std::string folder;
        ~Cleanup() { remove_tree(folder); }
    } cleanup{folder};
    const std::string path = source.toStdString();
    SealOutcome outcome;
    // A wrong passphrase asks again for the same file, until it opens or is cancelled.
    for (;;) {
        std::optional<std::string> passphrase = prompts_.passphrase(parent_, title, false);
        if (!passphrase)
            return;
        outcome = run_with_progress(
            parent_, title, QStringLiteral("Decrypting and checking the backup..."),
            [path, folder, paths = collection_.paths(), secret = *passphrase](const CopyProgress& progress) mutable {
                SealOutcome unsealed = unseal_backup(path, secret, folder, paths, progress);
                wipe_secret(secret);
                return unsealed;
            });
        wipe_secret(*passphrase);
        // Only a wrong passphrase or a damaged file goes round again, since the two cannot be told
        // apart. For other faults a new passphrase would not help.
        if (outcome.ok || outcome.cancelled || outcome.fault != SealFault::WrongOrDamaged)
            break;
        prompts_.error(parent_, QStringLiteral("Restore Encrypted Backup"),
                       QStringLiteral("Wrong passphrase, or the file is damaged. Type it again, or cancel."));
    }
    if (outcome.cancelled) {
        hooks_.set_status(QStringLiteral("Restore cancelled: nothing was changed"));
        return;
    }
    if (!outcome.ok) {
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
    if (!prompts_.question(parent_, QStringLiteral("Confirm Restore"),
                           QString::fromStdString(restore_question(counts_of_unsealed(folder, outcome.names, source)))))
        return;
    // Read before the restore, because reload() loads the settings again and the restored ones may
    // carry an older time or none.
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
        // If the restored settings say 1 March and the remembered time is 10 March, 10 March is
        // put back and kept. A restored time that is equal or later stands.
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
    // One reading of the clock serves both the first known moment and the reminder, so the ages
    // compared share the same end.
    const std::time_t now = std::time(nullptr);
    const DataPaths& paths = collection_.paths();
    const auto note = encrypted_backup_reminder(settings_->last_encrypted_backup(), first_known_moment(paths, now),
                                                records_changed_at(paths), now);
    if (!note)
        return std::nullopt;
    return QString::fromStdString(*note);
}

}  // namespace velmora
