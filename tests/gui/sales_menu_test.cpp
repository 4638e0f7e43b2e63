// SPDX-License-Identifier: GPL-3.0-or-later
// Correcting a recorded sale from the History tab's Sales table and the
// Tools menu, and a sale the file holds that cannot be counted.
#include <QAction>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>

#include "dialogs/record_sale_dialog.h"
#include "gui/app_fixture.h"
#include "support/two_holdings.h"
#include "views/history_tab.h"
#include "widgets/free_spin_box.h"

namespace velmora::test {
namespace {

// Drives the History tab's Sales table as a user would: a context menu is opened by signal on a
// chosen row, its entries are triggered, and the boxes that follow are answered from prompts and
// read back through last_box(). Results are checked in the collection in memory, in the saved JSON
// files and in the table's own rows. Starting files have to be written before start(), and
// finish_saves() has to come before a saved file is read, or the comparison may meet old text.
// Menus and dialogs are found by object name under root, so flush_deletes() runs ahead of a
// repeated lookup.
class SalesMenu : public AppFixture {
protected:
    HistoryTab* show_history()
    {
        auto* history = find<HistoryTab>("history_frame");
        find<QTabWidget>("notebook")->setCurrentWidget(history);
        return history;
    }
    // A right click on a row of the Sales table; the menu it opens.
    QMenu* right_click_sale(HistoryTab* history, int row)
    {
        // A menu from an earlier right click may still be a child of root under the same object
        // name, and findChild could return that one instead of the new.
        flush_deletes();
        QTableView* table = history->sales_table();
        // The signal is emitted directly, so no mouse event is needed; the position is the middle
        // of the row's cell in column 1, from which the receiver has to work out the row again.
        Q_EMIT table->customContextMenuRequested(table->visualRect(table->model()->index(row, 1)).center());
        return root->findChild<QMenu*>(QStringLiteral("sales_menu"));
    }
    static QAction* entry(QMenu* menu, const char* name)
    {
        // Null both for a missing menu and for a missing entry, so a test has to assert one of
        // them before it goes through the pointer.
        return menu ? menu->findChild<QAction*>(QString::fromLatin1(name)) : nullptr;
    }
    // Reads the first holding, which is Roo in these tests; the list must not be empty, since
    // neither the index nor the found field is checked.
    std::int64_t roo_pieces() const { return app->collection().lists.bullion_items[0].find("quantity")->as_integer(); }
};

TEST_F(SalesMenu, ASaleIsDeletedAndEditedFromTheTableAndTheToolsMenuUndoably)
{
    write_file("bullion_collection.json", python_json_dump(kTwoHoldings));
    start();
    // Read after start(), so the later comparison is with the file as the running application left
    // it.
    const std::string items_before = read_file("bullion_collection.json");
    ASSERT_TRUE(app->collection().record_sale(0, nzd_sale(2, 40), 1765790000));
    app->finish_saves();
    // Kept as text: both undos below must bring back exactly these bytes, not merely an equal
    // sale.
    const std::string sales_sold = read_file("sales.json");
    HistoryTab* history = show_history();

    // The total rows have no menu entries to offer.
    QMenu* menu = right_click_sale(history, 1);
    // With one sale recorded, row 0 is that sale and row 1 is already a total.
    ASSERT_NE(menu, nullptr);
    EXPECT_FALSE(entry(menu, "delete_sale_entry")->isEnabled());
    menu->close();

    menu = right_click_sale(history, 0);
    ASSERT_NE(entry(menu, "delete_sale_entry"), nullptr);
    EXPECT_EQ(entry(menu, "edit_sale_entry")->text(), QStringLiteral("✏️ Edit Sale..."));
    // The first answer declines. The holding must still have 3 pieces afterwards, its 5 less the 2
    // sold, which shows that the question comes before any change.
    prompts.answers = {false};
    entry(menu, "delete_sale_entry")->trigger();
    EXPECT_EQ(last_box(), QStringLiteral("Delete Sale / Delete the sale of 2 × Roo on 2026-12-01? The 2 pieces go "
                                         "back to the holding 'Roo' (#1)."));
    EXPECT_EQ(roo_pieces(), 3);
    // The same menu serves again, because trigger() acts on the entry itself. This time the 2
    // pieces return, 3 + 2 = 5, and the holdings file is back to its text from before the sale.
    prompts.answers = {true};
    entry(menu, "delete_sale_entry")->trigger();
    app->finish_saves();
    EXPECT_EQ(roo_pieces(), 5);
    EXPECT_EQ(read_file("bullion_collection.json"), items_before);
    EXPECT_EQ(read_file("sales.json"), "[]");
    EXPECT_TRUE(history->sales().rows.empty());
    EXPECT_EQ(find<QAction>("undo_action")->text(), QStringLiteral("Undo Delete Sale of 'Roo'"));
    // Undoing the deletion puts the sale back, so the holding is at 3 pieces again when the edit
    // below begins.
    app->undo_redo().undo();
    app->finish_saves();
    EXPECT_EQ(read_file("sales.json"), sales_sold);

    // The Tools menu acts on the sale selected in the table.
    history->sales_table()->clearSelection();
    find<QAction>("edit_sale_action")->trigger();
    EXPECT_EQ(last_box(), QStringLiteral("Warning / Please select a sale in the History tab's Sales table"));
    // Whole rows are selected, as a click in the table would do; ClearAndSelect leaves this sale
    // as the only one chosen.
    history->sales_table()->selectionModel()->select(history->sales_table()->model()->index(0, 0),
                                                     QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    flush_deletes();
    find<QAction>("edit_sale_action")->trigger();
    auto* dialog = root->findChild<RecordSaleDialog*>(QStringLiteral("edit_sale_dialog"));
    ASSERT_NE(dialog, nullptr) << last_box().toStdString();
    EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Edit Sale"));
    // The limit counts the sale's own pieces as free again: 3 still in the holding and 2 in this
    // sale make 5.
    EXPECT_EQ(dialog->findChild<QLabel*>(QStringLiteral("pieces_held"))->text(),
              QStringLiteral("Pieces that can be sold: 5"));
    auto* pieces = dialog->findChild<FreeSpinBox*>(QStringLiteral("sale_quantity"));
    EXPECT_EQ(pieces->text_value(), QStringLiteral("2"));
    EXPECT_EQ(dialog->findChild<QLineEdit*>(QStringLiteral("sale_date"))->text(), QStringLiteral("2026-12-01"));
    EXPECT_EQ(dialog->findChild<QLineEdit*>(QStringLiteral("sale_price"))->text(), QStringLiteral("40.00"));  // as typed
    // One more than the limit, the nearest count that has to be refused. The dialog stays open, so
    // the same widgets are used for the next tries.
    pieces->set_text_value(QStringLiteral("6"));
    dialog->findChild<QPushButton*>(QStringLiteral("record_sale_button"))->click();
    EXPECT_EQ(last_box(), QStringLiteral("Error / Pieces sold: please enter a whole number from 1 to 5"));
    EXPECT_EQ(dialog->focusWidget(), pieces) << "the field named is the one to correct";
    pieces->set_text_value(QStringLiteral("4"));
    auto* price = dialog->findChild<QLineEdit*>(QStringLiteral("sale_price"));
    // A dot for thousands and a comma for decimals: the text is refused whole, not read as 1.02 or
    // as 1020.50.
    price->setText(QStringLiteral("1.020,50"));
    dialog->findChild<QPushButton*>(QStringLiteral("record_sale_button"))->click();
    EXPECT_EQ(last_box(), QStringLiteral("Error / Sale price: please enter a number, for example 1250.00"));
    EXPECT_EQ(dialog->focusWidget(), price);
    // The refused text is left selected as well as focused, so typing replaces it.
    EXPECT_EQ(price->selectedText(), QStringLiteral("1.020,50"));
    price->setText(QStringLiteral("45"));
    dialog->findChild<QPushButton*>(QStringLiteral("record_sale_button"))->click();
    EXPECT_EQ(last_box(), QStringLiteral("Success / Saved the sale of 4 × Roo"));
    app->finish_saves();
    // The edit is worked out from the 5 pieces available, not from the 3 left: 5 - 4 = 1.
    EXPECT_EQ(roo_pieces(), 1);
    const RecordList& sales = app->collection().lists.sales;
    ASSERT_EQ(sales.size(), 1u);
    // The sale is changed in place: still one entry, with the number it had before.
    EXPECT_EQ(sales[0].find("sale_id")->as_integer(), 1);
    EXPECT_EQ(sales[0].find("quantity")->as_integer(), 4);
    EXPECT_EQ(sales[0].find("sale_price")->as_double(), 45.0);
    // The row follows the edit without a reload: 4 pieces at 45.00 each.
    EXPECT_EQ(history->sales().rows[0].cells[3], "$180.00");
    // One step takes back the edit alone. The sale of 2 pieces stands again, so the holding has 3,
    // not the 5 it had before any sale.
    app->undo_redo().undo();
    app->finish_saves();
    EXPECT_EQ(read_file("sales.json"), sales_sold);
    EXPECT_EQ(roo_pieces(), 3);
}

// Greyed with its reason; one whose pieces and holding are whole can be put
// right from its menu, one whose pieces are no number only by hand.
TEST_F(SalesMenu, ASaleThatCannotBeCountedIsListedGreyedWithItsReasonAndSaidInTheStatusLine)
{
    write_file("bullion_collection.json", python_json_dump(kTwoHoldings));
    // Each sale has one fault: the first a day that February does not have, the second a quantity
    // that is text. Both name holding 1, so only the fault itself decides what their menus allow.
    write_file("sales.json", R"([{"sale_id": 1, "sale_date": "2026-02-30", "quantity": 2, "sale_price": 40.0,
      "sale_currency": "NZD", "sale_fee": 0.0, "item": {"id": 1, "name": "Roo", "quantity": 7}},
      {"sale_id": 2, "sale_date": "2026-02-20", "quantity": "two", "sale_price": 40.0,
      "sale_currency": "NZD", "sale_fee": 0.0, "item": {"id": 1, "name": "Roo", "quantity": 7}}])");
    start();
    // Beside the totals once the first prices are in, failed or not.
    EXPECT_TRUE(wait_until([&] {
        // The label is looked up and read afresh on each try, as the text changes while the first
        // prices come in; on failure its last text is printed.
        return find<QLabel>("status_line")->text().contains(
            QStringLiteral(" | ⚠ 2 sales could not be counted — see the History tab"));
    })) << find<QLabel>("status_line")->text().toStdString();
    HistoryTab* history = show_history();
    ASSERT_EQ(history->sales().rows.size(), 2u);
    const QModelIndex cell = history->sales_table()->model()->index(0, 1);
    EXPECT_EQ(cell.data().toString(), QStringLiteral("Roo"));
    EXPECT_EQ(cell.data(Qt::ToolTipRole).toString(),
              QStringLiteral("Not counted: the sale date (\"2026-02-30\") is not a day on the calendar. Correct it with "
                             "✏️ Edit Sale, or delete it."));
    // A valid foreground means that the cell brings its own colour instead of leaving it to the
    // view's palette.
    EXPECT_TRUE(cell.data(Qt::ForegroundRole).isValid());
    QMenu* menu = right_click_sale(history, 0);
    ASSERT_NE(menu, nullptr);
    // The count of 2 is a number and holding 1 exists, so the pieces can be given back even though
    // the date is wrong.
    EXPECT_TRUE(entry(menu, "edit_sale_entry")->isEnabled());
    EXPECT_TRUE(entry(menu, "delete_sale_entry")->isEnabled());
    menu->close();

    EXPECT_TRUE(history->sales_table()->model()->index(1, 1).data(Qt::ToolTipRole).toString().endsWith(
        QStringLiteral("Correct it in sales.json.")));
    menu = right_click_sale(history, 1);
    ASSERT_NE(menu, nullptr);
    // With "two" as the quantity there is no count to return to the holding, so neither editing
    // nor deleting is offered.
    EXPECT_FALSE(entry(menu, "edit_sale_entry")->isEnabled());
    EXPECT_FALSE(entry(menu, "delete_sale_entry")->isEnabled());
}

}  // namespace
}  // namespace velmora::test
