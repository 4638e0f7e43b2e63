// SPDX-License-Identifier: GPL-3.0-or-later
// Correcting a recorded sale: an edit through the Record Sale dialog, or a
// delete that puts the pieces back.
#include <QMainWindow>
#include <QMenu>

#include "app/velmora.h"
#include "collection/sale_corrections.h"
#include "dialogs/record_sale_dialog.h"
#include "ledger/sale_checks.h"
#include "platform/prompts.h"
#include "views/history_tab.h"

namespace velmora {

// Corrects sales that are already recorded, by opening them in RecordSaleDialog or by deleting
// them. A correction starts from the selection in the History tab or from the sales menu, and both
// ways end in edit_sale() or delete_sale() with an index into collection.lists.sales. Those two
// check the range and whether the sale may be corrected, and return silently if not. The menu also
// keeps a copy of the chosen sale, because its index may stand for another sale by the time an
// entry is picked.
std::optional<size_t> Velmora::selected_sale_or_warn()
{
    if (history_frame)
        if (const auto sale = static_cast<HistoryTab*>(history_frame)->selected_sale())
            return sale;
    platform.prompts.warning(root, QStringLiteral("Warning"),
                             QStringLiteral("Please select a sale in the History tab's Sales table"));
    return std::nullopt;
}

void Velmora::edit_sale_selected()
{
    if (const auto sale = selected_sale_or_warn())
        edit_sale(*sale);
}

void Velmora::delete_sale_selected()
{
    if (const auto sale = selected_sale_or_warn())
        delete_sale(*sale);
}

void Velmora::show_sales_menu(int row, const QPoint& global_position)
{
    const std::optional<size_t> sale = static_cast<HistoryTab*>(history_frame)->sale_at(row);
    // Each entry acts on the sale chosen now, whatever changes come before
    // the user picks one.
    const std::optional<JsonValue> chosen =
        sale && *sale < collection.lists.sales.size() ? std::optional(collection.lists.sales[*sale]) : std::nullopt;
    auto* menu = new QMenu(root);
    menu->setObjectName(QStringLiteral("sales_menu"));
    menu->setAttribute(Qt::WA_DeleteOnClose);
    // The actions offered here take the sale index as an argument, so the menu does not depend on
    // which sale is selected when the entry fires.
    auto add = [&](const QString& text, const char* name, void (Velmora::*action)(size_t)) {
        QAction* entry = menu->addAction(text);
        entry->setObjectName(QString::fromLatin1(name));
        // A disabled entry cannot be triggered, so the handler below may use sale and chosen
        // without testing them: chosen has a value only if sale has one.
        entry->setEnabled(chosen.has_value());
        QObject::connect(entry, &QAction::triggered, root, [this, sale, chosen, action] {
            // The range test alone is not enough. If sale 2 is deleted while the menu for sale 3
            // is open, index 3 holds the sale that used to be fourth, and comparing the whole
            // record notices this. An edit made in the meantime is caught the same way.
            if (*sale < collection.lists.sales.size() && collection.lists.sales[*sale] == *chosen)
                (this->*action)(*sale);
            else
                platform.prompts.warning(root, QStringLiteral("Warning"),
                                         QStringLiteral("That sale changed or is no longer recorded"));
        });
    };
    add(QStringLiteral("✏️ Edit Sale..."), "edit_sale_entry", &Velmora::edit_sale);
    menu->addSeparator();
    add(QStringLiteral("❌ Delete Sale"), "delete_sale_entry", &Velmora::delete_sale);
    menu->popup(global_position);
}

void Velmora::edit_sale(size_t sale_index)
{
    // The range is tested first, because sale_correctable() needs an existing record to look at.
    if (sale_index >= collection.lists.sales.size() || !sale_correctable(collection.lists.sales[sale_index]))
        return;
    // SaleToEdit marks the number as the index of a sale. The same dialog is given a plain index
    // when a new sale of a holding is recorded.
    auto* dialog = new RecordSaleDialog(dialog_context(), SaleToEdit{sale_index});
    dialog->show();
}

void Velmora::delete_sale(size_t sale_index)
{
    const RecordList& sales = collection.lists.sales;
    if (sale_index >= sales.size() || !sale_correctable(sales[sale_index]))
        return;
    // The question is worded from the holdings as well as the sale, and is built before anything
    // is removed.
    const QString question = QString::fromStdString(delete_sale_question(holdings(), sales[sale_index]));
    if (!platform.prompts.question(root, QStringLiteral("Delete Sale"), question))
        return;
    // The note is added behind the status text already present instead of replacing it, and only
    // when the delete reports success.
    if (collection.delete_sale(sale_index))
        set_status(status() + QStringLiteral(" | Sale deleted: Edit > Undo brings it back"));
}

}  // namespace velmora
