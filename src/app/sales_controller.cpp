// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/sales_controller.h"

#include <QMenu>
#include <QWidget>

#include "collection/collection.h"
#include "collection/sale_corrections.h"
#include "dialogs/record_sale_dialog.h"
#include "ledger/sale_checks.h"
#include "platform/prompts.h"
#include "views/history_tab.h"

namespace velmora {

// Carries out the user's commands on sales, addressing a sale or a holding by its index in the
// collection's lists. The Tools commands take the index from the current selection, the context
// menu from the clicked row, and both end in edit_sale() or delete_sale(), which check the index
// again. Editing and recording open a dialog and return at once, while deletion asks first and
// then changes the collection. Apart from these, a tally of uncounted sales is kept, as fresh as
// its last count.
SalesController::SalesController(QWidget* root, Prompts& prompts, Collection& collection, Hooks hooks)
    : root_(root), prompts_(prompts), collection_(collection), hooks_(std::move(hooks))
{
}

void SalesController::count_uncounted()
{
    // Starts from zero, so calling it again does not add up: of five sales with two problems the
    // tally is 2 each time.
    uncounted_ = 0;
    for (const JsonValue& sale : collection_.lists.sales)
        uncounted_ += sale_problem(sale) ? 1 : 0;
}

std::optional<size_t> SalesController::selected_sale_or_warn()
{
    // A missing tab and an empty selection both end in the warning below.
    if (HistoryTab* tab = hooks_.history_tab())
        if (const auto sale = tab->selected_sale())
            return sale;
    prompts_.warning(root_, QStringLiteral("Warning"),
                             QStringLiteral("Please select a sale in the History tab's Sales table"));
    return std::nullopt;
}

void SalesController::edit_sale_selected()
{
    if (const auto sale = selected_sale_or_warn())
        edit_sale(*sale);
}

void SalesController::delete_sale_selected()
{
    if (const auto sale = selected_sale_or_warn())
        delete_sale(*sale);
}

void SalesController::show_sales_menu(int row, const QPoint& global_position)
{
    const std::optional<size_t> sale = hooks_.history_tab()->sale_at(row);
    // Each entry acts on the sale chosen now, whatever changes come before
    // the user picks one.
    const std::optional<JsonValue> chosen =
        sale && *sale < collection_.lists.sales.size() ? std::optional(collection_.lists.sales[*sale]) : std::nullopt;
    // popup() returns while the menu is still open, so the menu cannot live on the stack; it
    // deletes itself on closing.
    auto* menu = new QMenu(root_);
    menu->setObjectName(QStringLiteral("sales_menu"));
    menu->setAttribute(Qt::WA_DeleteOnClose);
    auto add = [&](const QString& text, const char* name, void (SalesController::*action)(size_t)) {
        QAction* entry = menu->addAction(text);
        entry->setObjectName(QString::fromLatin1(name));
        // Also guards the handler below, which dereferences sale and chosen without a test: a
        // disabled entry is not triggered by the user.
        entry->setEnabled(chosen.has_value());
        QObject::connect(entry, &QAction::triggered, root_, [this, sale, chosen, action] {
            // The index alone is not enough. If the menu was opened on sale 2 and sale 1 is
            // deleted meanwhile, index 2 names the former sale 3; the comparison with the copy
            // notices and the warning appears.
            if (*sale < collection_.lists.sales.size() && collection_.lists.sales[*sale] == *chosen)
                (this->*action)(*sale);
            else
                prompts_.warning(root_, QStringLiteral("Warning"),
                                         QStringLiteral("That sale changed or is no longer recorded"));
        });
    };
    add(QStringLiteral("✏️ Edit Sale..."), "edit_sale_entry", &SalesController::edit_sale);
    menu->addSeparator();
    add(QStringLiteral("❌ Delete Sale"), "delete_sale_entry", &SalesController::delete_sale);
    menu->popup(global_position);
}

void SalesController::edit_sale(size_t sale_index)
{
    if (sale_index >= collection_.lists.sales.size() || !sale_correctable(collection_.lists.sales[sale_index]))
        return;
    // The SaleToEdit wrapper marks the number as a sale to edit; a bare index, as in
    // show_record_sale_dialog(), is a holding to sell.
    auto* dialog = new RecordSaleDialog(hooks_.dialog_context(), SaleToEdit{sale_index});
    dialog->show();
}

void SalesController::delete_sale(size_t sale_index)
{
    const RecordList& sales = collection_.lists.sales;
    if (sale_index >= sales.size() || !sale_correctable(sales[sale_index]))
        return;
    // A sale with a disposal id is asked about as part of its disposal, which takes the whole
    // list.
    const QString question = QString::fromStdString(
        disposal_id_of(sales[sale_index]) ? delete_disposal_question(sales, sale_index)
                                          : delete_sale_question(collection_.lists.bullion_items, sales[sale_index]));
    if (!prompts_.question(root_, QStringLiteral("Delete Sale"), question))
        return;
    // The status is read after the deletion, so the undo hint is added to whatever text the
    // deletion left there.
    if (collection_.delete_sale(sale_index))
        hooks_.set_status(hooks_.status() + QStringLiteral(" | Sale deleted — Ctrl+Z to undo"));
}

void SalesController::record_sale_selected()
{
    if (const auto index = hooks_.selected_item_or_warn(QStringLiteral("Please select an item to sell")))
        show_record_sale_dialog(*index);
}

void SalesController::show_record_sale_dialog(size_t item_index)
{
    // An entry that is not a JSON object cannot be sold, and the request ends without a message.
    if (item_index >= collection_.lists.bullion_items.size() || !collection_.lists.bullion_items[item_index].is_object())
        return;
    auto* dialog = new RecordSaleDialog(hooks_.dialog_context(), item_index);
    dialog->show();
}

}  // namespace velmora
