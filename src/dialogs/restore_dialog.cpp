// SPDX-License-Identifier: GPL-3.0-or-later
#include "dialogs/restore_dialog.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QMainWindow>
#include <QPushButton>
#include <QVBoxLayout>

#include <filesystem>

#include "platform/prompts.h"
#include "collection/collection.h"
#include "dialogs/dialog_context.h"
#include "widgets/dialog_support.h"
#include "files/backup.h"
#include "files/file_io.h"
#include "widgets/emoji_fonts.h"
#include "widgets/plain_text.h"

namespace velmora {
// Offers the backup names it is given as a list and, once one is chosen and confirmed, passes a
// restore plan to the program's actions. The constructor only builds the window; the restore
// button leads to restore_selected(), which turns the chosen name into a path, plans the restore,
// asks, and then carries it out. A missing choice, a refusal or an error leaves the window open,
// so another backup can be tried.
RestoreDialog::RestoreDialog(const DialogContext& context, const std::vector<std::string>& backups)
    : QDialog(context.root), ctx_(context)
{
    setObjectName(QStringLiteral("restore_dialog"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("Restore Backup"));
    resize(500, 300);
    setWindowModality(Qt::ApplicationModal);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(10, 10, 10, 10);
    auto* title = plain_label(QStringLiteral("Select Backup to Restore:"), this);
    title->setFont(arial_font(12, true));
    layout->addWidget(title);

    list_ = new QListWidget(this);
    list_->setObjectName(QStringLiteral("backup_list"));
    list_->setSelectionMode(QAbstractItemView::SingleSelection);
    // The entry's text is the bare file name, and restore_selected() builds the path from that
    // text, so nothing may be added to it for display.
    for (const std::string& name : backups)
        list_->addItem(QString::fromStdString(name));
    layout->addWidget(list_, 1);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    auto* restore = new QPushButton(QStringLiteral("🔄 Restore Selected"), this);
    restore->setObjectName(QStringLiteral("restore_selected_button"));
    restore->setDefault(true);
    connect(restore, &QPushButton::clicked, this, [this] { restore_selected(); });
    auto* cancel = cancel_button(this, this);
    buttons->addWidget(restore);
    buttons->addWidget(cancel);
    buttons->addStretch(1);
    layout->addLayout(buttons);
}

void RestoreDialog::restore_selected()
{
    Prompts& prompts = ctx_.prompts;
    const QList<QListWidgetItem*> selected = list_->selectedItems();
    // Single selection allows one entry at the most, so after this check front() is the choice.
    if (selected.isEmpty()) {
        prompts.warning(this, QStringLiteral("Warning"), QStringLiteral("Please select a backup file"));
        return;
    }
    const QString name = selected.front()->text();
    const std::string path = (std::filesystem::path(ctx_.paths.backup_dir) / name.toStdString()).string();
    // Planned before the question is asked, because the question's text is made from the plan and
    // the number of sales now recorded.
    const RestorePlan plan = plan_restore(ctx_.paths, path);
    if (!prompts.question(this, QStringLiteral("Confirm Restore"),
                          QString::fromStdString(
                              restore_question(name.toStdString(), plan, ctx_.collection.lists.sales.size()))))
        return;
    auto fail = [&](const std::string& error) {
        prompts.error(this, QStringLiteral("Error"),
                      QStringLiteral("Could not restore backup: ") + QString::fromStdString(error));
    };
    if (plan.problem)
        return fail(*plan.problem);

    // A returned error means the restore failed; an empty result means it is done.
    if (auto error = ctx_.actions.restore_collection(plan))
        return fail(*error);
    // This window deletes itself on closing, so the message that follows belongs to the root
    // window instead.
    close();
    prompts.information(ctx_.root, QStringLiteral("Success"), QStringLiteral("Backup restored successfully!"));
}

}  // namespace velmora
