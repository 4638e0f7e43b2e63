// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/maintenance_controller.h"

#include <QWidget>

#include <ctime>
#include <set>
#include <utility>

#include "collection/collection.h"
#include "collection/restore_plan.h"
#include "dialogs/invoice_manager.h"
#include "dialogs/restore_dialog.h"
#include "platform/desktop.h"
#include "platform/prompts.h"
#include "present/about_texts.h"
#include "files/backup.h"
#include "records/collection_ops.h"
#include "records/invoice_files.h"

namespace velmora {

// Carries out the upkeep commands: backups and restoring, clearing out unused attachment files,
// sample data and the About box. Each command asks or checks first, then works through the
// Collection, the file helpers or a hook, and reports with a box, a status line or both. Both
// cleanups pass through refuse_attachment_deletion before anything else, because they decide what
// to delete by comparing the folders with the items in memory.
MaintenanceController::MaintenanceController(QWidget* root, Prompts& prompts, Desktop& desktop,
                                             Collection& collection, Hooks hooks)
    : root_(root), prompts_(prompts), desktop_(desktop), collection_(collection), hooks_(std::move(hooks))
{
}

void MaintenanceController::restore_backup()
{
    const auto backups = list_collection_backups(collection_.paths());
    // A list that could not be made and an empty one get the same message, so the dialog always
    // opens with at least one backup to choose.
    if (!backups || backups->empty()) {
        prompts_.information(root_, QStringLiteral("No Backups"), QStringLiteral("No backup files found"));
        return;
    }
    auto* dialog = new RestoreDialog(hooks_.dialog_context(), *backups);
    dialog->show();
}

std::optional<std::string> MaintenanceController::restore_collection(const RestorePlan& plan)
{
    hooks_.back_up();
    // On failure the error text goes back to the caller and the reload is skipped; it runs only
    // once the restore has succeeded.
    if (auto error = collection_.restore(plan, std::time(nullptr)))
        return error;
    hooks_.reload();
    return std::nullopt;
}

void MaintenanceController::show_invoice_manager()
{
    auto* manager = new InvoiceManager(hooks_.dialog_context());
    manager->show();
}

void MaintenanceController::open_invoices_folder()
{
    const QString folder = QString::fromStdString(collection_.paths().invoices_dir);
    if (auto error = desktop_.open_with_default_app(folder))
        prompts_.error(root_, QStringLiteral("Error"), QStringLiteral("Could not open invoices folder: ") + *error);
}

bool MaintenanceController::refuse_attachment_deletion(QWidget* parent)
{
    // If the collection was not read, the items in memory do not stand for those in the file, and
    // attachments still in use would look orphaned. True means refused with the user already told,
    // so callers just return.
    if (!collection_.collection_not_read)
        return false;
    prompts_.error(
        parent, QStringLiteral("Files Kept"),
        QStringLiteral("%1 could not be read at start, so Velmora cannot tell which invoice and picture files its "
                       "items use. Nothing was deleted.\n\nRestore a backup or repair the file, then start Velmora "
                       "again.")
            .arg(QString::fromStdString(collection_.file_not_read)));
    return true;
}

void MaintenanceController::cleanup_invoices()
{
    // Checked before the question, so the user is not asked to confirm something that would then
    // be refused.
    if (refuse_attachment_deletion(root_))
        return;
    if (!prompts_.question(root_, QStringLiteral("Clean Up Invoices"),
                           QStringLiteral("This will remove invoice files not linked to any items. Continue?")))
        return;
    // What Undo or Redo would bring back keeps its invoice.
    const std::optional<int> removed =
        remove_orphaned_invoices(collection_.lists.bullion_items, collection_.paths().invoices_dir,
                                 collection_.lists.sales, collection_.attachments_in_history());
    if (!removed)
        return;  // the folder is gone or unreadable: nothing to clean
    // Reached with a count of 0 too, so a folder with nothing to remove still gets an answer.
    prompts_.information(root_, QStringLiteral("Clean Up Complete"),
                         QStringLiteral("Removed %1 orphaned invoice files").arg(*removed));
    hooks_.set_status(QStringLiteral("Cleaned up %1 invoice files").arg(*removed));
}

void MaintenanceController::cleanup_attachments()
{
    if (refuse_attachment_deletion(root_))
        return;
    if (!prompts_.question(root_, QStringLiteral("Clean Up Attachments"),
                           QStringLiteral("This will remove invoice and picture files not linked to any items. "
                                          "Continue?")))
        return;
    const DataPaths& paths = collection_.paths();
    // Gathered once and used for both folders: a file that only an undone or redoable step refers
    // to must survive, since that step could bring its item back.
    const std::set<std::string> in_history = collection_.attachments_in_history();
    int removed = 0;
    // Each folder is paired with the item field that names its files, so invoices are matched
    // against "invoice" and pictures against "image". A folder that gives no count adds 0 and does
    // not stop the other: with 3 invoices removed and no count for the pictures, the total is 3.
    // cleanup_invoices differs here, ending without a message when its one folder gives no count.
    for (const auto& [folder, key] : {std::pair{&paths.invoices_dir, "invoice"}, std::pair{&paths.images_dir, "image"}})
        removed += remove_orphaned_files(collection_.lists.bullion_items, *folder, key, collection_.lists.sales,
                                         in_history)
                       .value_or(0);
    prompts_.information(root_, QStringLiteral("Clean Up Complete"),
                         QStringLiteral("Removed %1 orphaned invoice and picture files").arg(removed));
    hooks_.set_status(QStringLiteral("Cleaned up %1 invoice and picture files").arg(removed));
}

void MaintenanceController::create_backup_now()
{
    // Success stays silent; a failure is not one.
    if (auto error = hooks_.back_up())
        prompts_.error(root_, QStringLiteral("Error"), QStringLiteral("Backup failed: ") + QString::fromStdString(*error));
}

void MaintenanceController::generate_sample_data()
{
    // Asked first because the samples go into the user's own collection, next to the real items.
    if (!prompts_.question(root_, QStringLiteral("Generate Sample Data"),
                           QStringLiteral("This will add sample items to your collection. Continue?")))
        return;
    const auto next_id = static_cast<std::int64_t>(collection_.lists.bullion_items.size()) + 1;
    collection_.add_items(sample_items(next_id, std::time(nullptr)), "Sample Data");
    prompts_.information(root_, QStringLiteral("Success"), QStringLiteral("Sample data added to your collection!"));
}

void MaintenanceController::show_about()
{
    // The diagnostics are fetched each time the box opens, so they describe the program as it is
    // then.
    prompts_.information(root_, QStringLiteral("About Velmora"),
                         QString::fromStdString(about_text(kVersion) + hooks_.diagnostics()));
}

}  // namespace velmora
