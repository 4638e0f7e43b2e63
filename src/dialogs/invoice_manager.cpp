// SPDX-License-Identifier: GPL-3.0-or-later
#include "dialogs/invoice_manager.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMainWindow>
#include <QMouseEvent>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "platform/prompts.h"
#include "collection/collection.h"
#include "dialogs/dialog_context.h"
#include "widgets/dialog_support.h"
#include "records/invoice_files.h"
#include "records/item_record.h"
#include "widgets/emoji_fonts.h"
#include "widgets/plain_text.h"
#include "records/record_fields.h"

namespace velmora {

// Shows the invoices of the collection as rows of plain text and opens the one selected. The rows
// are copies taken at the last refresh, so later changes to the collection appear only after
// another one. Opening goes the other way: the ID shown in the first column is looked up in the
// live records, and the file name comes from there. The button and a double-click share that path.
// The context is copied into the dialog, which deletes itself when closed and so must be created
// with new.
InvoiceManager::InvoiceManager(const DialogContext& context) : QDialog(context.root), ctx_(context)
{
    setObjectName(QStringLiteral("invoice_manager"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("Invoice Manager"));

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(10, 10, 10, 10);
    auto* title = plain_label(QStringLiteral("📋 Invoice Manager"), this);
    title->setFont(arial_font(16, true));
    layout->addWidget(title);

    auto* buttons = new QHBoxLayout;
    const struct {
        const char* text;
        const char* name;
        void (InvoiceManager::*action)();
    } actions[] = {
        {"Refresh", "refresh_button", &InvoiceManager::refresh_invoice_list},
        {"Open Selected Invoice", "open_selected_button", &InvoiceManager::open_selected_invoice},
    };
    for (const auto& a : actions) {
        auto* b = new QPushButton(QString::fromLatin1(a.text), this);
        b->setObjectName(QString::fromLatin1(a.name));
        // Only the open button is the default, so Enter opens the selection rather than refreshing
        // the list.
        b->setDefault(a.action == &InvoiceManager::open_selected_invoice);
        connect(b, &QPushButton::clicked, this, [this, action = a.action] { (this->*action)(); });
        buttons->addWidget(b);
    }
    auto* folder = new QPushButton(QStringLiteral("Open Invoices Folder"), this);
    folder->setObjectName(QStringLiteral("open_folder_button"));
    connect(folder, &QPushButton::clicked, this, [this] { ctx_.actions.open_invoices_folder(); });
    buttons->addWidget(folder);
    buttons->addStretch(1);
    layout->addLayout(buttons);

    auto* frame = new QGroupBox(QStringLiteral("Attached Invoices"), this);
    auto* frame_layout = new QVBoxLayout(frame);
    frame_layout->setContentsMargins(10, 10, 10, 10);
    list_ = new QTreeWidget(frame);
    list_->setObjectName(QStringLiteral("invoice_list"));
    list_->setRootIsDecorated(false);
    list_->setUniformRowHeights(true);
    list_->setSelectionMode(QAbstractItemView::ExtendedSelection);
    list_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    list_->setHeaderLabels({QStringLiteral("Item ID"), QStringLiteral("Item Name"), QStringLiteral("Invoice File"),
                            QStringLiteral("File Size"), QStringLiteral("Date Added")});
    // One width per header label, in the same order; a new column needs a width here, a higher
    // loop bound and a further text in each row.
    const int widths[] = {80, 200, 200, 100, 120};
    for (int i = 0; i < 5; ++i)
        list_->header()->resizeSection(i, widths[i]);
    // Every double-click opens the selection, also one off the rows.
    list_->viewport()->installEventFilter(this);
    frame_layout->addWidget(list_);
    layout->addWidget(frame, 1);

    refresh_invoice_list();
    center_over_root(this, ctx_.root, 800, 600);
}

// The filter sits on the viewport because a scroll area receives its mouse events there, not on
// the tree widget itself. Returning true keeps the tree from handling the double-click as well;
// everything else goes on to QDialog.
bool InvoiceManager::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == list_->viewport() && event->type() == QEvent::MouseButtonDblClick &&
        static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
        open_selected_invoice();
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

// Clearing first keeps rows from doubling, and it also drops the selection. The texts must follow
// the order of the header labels, and the ID must stay in column 0, where open_selected_invoice
// reads it.
void InvoiceManager::refresh_invoice_list()
{
    list_->clear();
    for (const InvoiceRow& row : invoice_rows(ctx_.collection.lists.bullion_items)) {
        list_->addTopLevelItem(new QTreeWidgetItem(
            QStringList{QString::fromStdString(row.id), QString::fromStdString(row.name), QString::fromStdString(row.file),
                        QString::fromStdString(row.size), QString::fromStdString(row.modified)}));
    }
}

// Opens one invoice even when several rows are selected: the topmost in the list, whatever order
// they were clicked in. With nothing selected, which includes an empty list, it warns and stops.
void InvoiceManager::open_selected_invoice()
{
    Prompts& prompts = ctx_.prompts;
    QTreeWidgetItem* first = nullptr;
    for (int i = 0; i < list_->topLevelItemCount() && !first; ++i) {
        if (list_->topLevelItem(i)->isSelected())
            first = list_->topLevelItem(i);
    }
    if (!first) {
        prompts.warning(this, QStringLiteral("Warning"), QStringLiteral("Please select an invoice to open"));
        return;
    }
    // The ID is compared as text, so the record's own ID goes through field_text before the
    // comparison.
    const std::string id = first->text(0).toStdString();
    for (const JsonValue& item : ctx_.collection.lists.bullion_items) {
        const JsonValue* item_id = item.find(fields::id);
        const JsonValue* invoice = item.find(fields::invoice);
        // An ID match alone is not enough: a record whose invoice is absent, not text or empty is
        // passed over and the search goes on. The stored name is handed over as it stands, not the
        // one shown in the row.
        if (item_id && field_text(item_id) == id && invoice && invoice->is_text() && !invoice->as_text().empty()) {
            ctx_.actions.open_invoice_file(QString::fromStdString(std::string(invoice->as_text())));
            return;
        }
    }
    // Reached when the record was removed, or lost its invoice, after the list was filled.
    prompts.error(this, QStringLiteral("Error"), QStringLiteral("Could not find or open the selected invoice"));
}

}  // namespace velmora
