// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

#include <functional>
#include <optional>
#include <string>

#include "dialogs/dialog_context.h"

class QWidget;

namespace velmora {

class Collection;
class Desktop;
class Prompts;

// Backups and their restore, the invoice folder's upkeep, sample data and
// the About box.
class MaintenanceController {
public:
    struct Hooks {
        // A backup of what stands now; prints and gives its failure.
        std::function<std::optional<std::string>()> back_up;
        // Every data file read again and shown.
        std::function<void()> reload;
        std::function<void(const QString&)> set_status;
        std::function<DialogContext()> dialog_context;
        // The About box's lines on the price guard.
        std::function<std::string()> diagnostics;
    };
    MaintenanceController(QWidget* root, Prompts& prompts, Desktop& desktop, Collection& collection, Hooks hooks);

    void create_backup_now();
    void restore_backup();
    // Backs up, puts the backup set in the data files' place and reloads; the failure's description, if any.
    std::optional<std::string> restore_collection(const RestorePlan& plan);
    void show_invoice_manager();
    void open_invoices_folder();
    // Shows why and returns true while attachment files must not be deleted.
    bool refuse_attachment_deletion(QWidget* parent);
    void cleanup_invoices();
    // Invoices and pictures that nothing names: no holding, no sale, no step of Undo or Redo.
    void cleanup_attachments();
    void generate_sample_data();
    void show_about();

private:
    QWidget* root_;
    Prompts& prompts_;
    Desktop& desktop_;
    Collection& collection_;
    Hooks hooks_;
};

}  // namespace velmora
