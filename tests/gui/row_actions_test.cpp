// SPDX-License-Identifier: GPL-3.0-or-later
#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QMenu>
#include <QTest>
#include <QTreeView>

#include <filesystem>

#include "gui/app_fixture.h"
#include "present/portfolio_contents.h"

namespace velmora::test {
namespace {

namespace fs = std::filesystem;

// Drives the table's row actions on a collection of four items: dragging, the context menu,
// details, duplicate, delete, attachments, undo and redo. The fixture class loads the items and
// shows the window before each test; tests then send mouse or key events to the table or call
// app->items() directly. Results are read from the list in memory, the saved file, the status line
// and the boxes recorded in prompts, whose answers must be set before the action that asks. A has
// an invoice, B an image, C and D neither.
const char* kFour = R"([
  {"id": 1, "name": "A", "metal_type": "Gold", "weight": 1.0, "purity": 1.0, "purchase_price": 1.0,
   "date_added": "2024-01-01 00:00:00", "invoice": "invoices/a.pdf"},
  {"id": 2, "name": "B", "metal_type": "Gold", "weight": 1.0, "purity": 1.0, "purchase_price": 1.0,
   "date_added": "2024-01-01 00:00:00", "image": "item_images/b.png"},
  {"id": 3, "name": "C", "metal_type": "Gold", "weight": 1.0, "purity": 1.0, "purchase_price": 1.0,
   "date_added": "2024-01-01 00:00:00"},
  {"id": 4, "name": "D", "metal_type": "Gold", "weight": 1.0, "purity": 1.0, "purchase_price": 1.0,
   "date_added": "2024-01-01 00:00:00"}
])";

// Writes the collection before start() so that it is loaded, and shows the window because row
// positions and mouse events need a table that has been laid out. Rows are counted from 0 while
// ids start at 1, so row 1 is item B with id 2.
class RowActions : public AppFixture {
protected:
    void SetUp() override
    {
        write_file("bullion_collection.json", kFour);
        start();
        root->show();
        tree = find<QTreeView>("tree");
    }
    QPoint row_point(int row) const { return tree->visualRect(tree->model()->index(row, 2)).center(); }
    // Just above the lower edge of the table, where no row lies as long as the four rows don't
    // fill it.
    QPoint below_rows() const { return QPoint(20, tree->viewport()->height() - 5); }
    // Joins name and id of each item in list order, such as "A1B2C3D4", so one comparison checks
    // both the order and the renumbering. Each item must have both fields, as the pointers are not
    // checked.
    std::string order() const
    {
        std::string out;
        for (const JsonValue& item : app->collection().lists.bullion_items)
            out += std::string(item.find("name")->as_text()) + std::to_string(item.find("id")->as_integer());
        return out;
    }
    void select(int row)
    {
        // Replaces any earlier selection, and selects the full row, since selectedRows() counts
        // only rows selected across all columns.
        tree->selectionModel()->select(tree->model()->index(row, 0),
                                       QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    }
    // Null when no menu is open, provided the last one has really been deleted; see the flush in
    // the menu test.
    QMenu* context_menu() const { return root->findChild<QMenu*>(QStringLiteral("context_menu")); }

    QTreeView* tree = nullptr;
};

TEST_F(RowActions, DragReordersInBothDirectionsAndSaves)
{
    // Press and release are sent without a move between them; the rows under the two points decide
    // the result.
    QTest::mousePress(tree->viewport(), Qt::LeftButton, {}, row_point(0));
    app->refresh_display();  // a price cycle between press and release
    QTest::mouseRelease(tree->viewport(), Qt::LeftButton, {}, row_point(2));
    // A is taken out of row 0 and put in at row 2, so B and C move up. The ids are given out again
    // by position, so A now has id 3.
    EXPECT_EQ(order(), "B1C2A3D4");
    EXPECT_EQ(find<QLabel>("status_line")->text(), QStringLiteral("Item reordered successfully"));
    EXPECT_NE(read_file("bullion_collection.json").find("\"name\": \"A\""), std::string::npos);
    EXPECT_FALSE(app->items().dragging());

    // Upwards, the dragged item lands on the row of the release and the others move down: D goes
    // from row 3 to row 0.
    QTest::mousePress(tree->viewport(), Qt::LeftButton, {}, row_point(3));
    QTest::mouseRelease(tree->viewport(), Qt::LeftButton, {}, row_point(0));
    EXPECT_EQ(order(), "D1B2C3A4");
}

TEST_F(RowActions, ClicksWithoutAMoveChangeNothing)
{
    // Two cases: a release on the row of the press, and a release on the empty space below the
    // rows.
    QTest::mousePress(tree->viewport(), Qt::LeftButton, {}, row_point(1));
    QTest::mouseRelease(tree->viewport(), Qt::LeftButton, {}, row_point(1));
    QTest::mousePress(tree->viewport(), Qt::LeftButton, {}, row_point(1));
    QTest::mouseRelease(tree->viewport(), Qt::LeftButton, {}, below_rows());
    EXPECT_EQ(order(), "A1B2C3D4");
    // The text was written by hand with several fields to a line, a layout that saving does not
    // produce, so even a save of unchanged items would show here.
    EXPECT_EQ(read_file("bullion_collection.json"), kFour);  // nothing saved
    EXPECT_FALSE(app->items().dragging());
}

TEST_F(RowActions, ContextMenuEntries)
{
    // Row and whether its invoice and image entries should be enabled. They stay in the menu when
    // disabled, so the list of texts is the same for each row.
    const struct {
        int row;
        bool invoice;
        bool image;
    } cases[] = {{0, true, false}, {1, false, true}, {2, false, false}};
    for (const auto& c : cases) {
        QTest::mousePress(tree->viewport(), Qt::RightButton, {}, row_point(c.row));
        QMenu* menu = context_menu();
        ASSERT_NE(menu, nullptr);
        QStringList texts;
        for (QAction* a : menu->actions())
            texts << (a->isSeparator() ? QStringLiteral("---") : a->text());
        EXPECT_EQ(texts, (QStringList{QStringLiteral("✏️ Edit Item"), QStringLiteral("📋 View Invoice"),
                                      QStringLiteral("🖼️ View Image"), QStringLiteral("📋 Duplicate Item"),
                                      QStringLiteral("💰 Record Sale..."), QStringLiteral("💰 Sell by Product..."),
                                      QStringLiteral("📦 Move Pieces..."),
                                      QStringLiteral("---"), QStringLiteral("❌ Delete Item")}));
        EXPECT_EQ(menu->actions()[1]->isEnabled(), c.invoice) << c.row;
        EXPECT_EQ(menu->actions()[2]->isEnabled(), c.image) << c.row;
        // The right click also selects its row, so that the menu's entries act on the item under
        // the pointer and not on an earlier selection.
        EXPECT_EQ(tree->selectionModel()->selectedRows().size(), 1);
        EXPECT_EQ(tree->selectionModel()->selectedRows()[0].row(), c.row);
        menu->close();
        // Removes the closed menu now. Otherwise the next lookup by name could find the old one,
        // and the last check, which expects none, would fail.
        flush_deletes();
    }
    QTest::mousePress(tree->viewport(), Qt::RightButton, {}, below_rows());
    EXPECT_EQ(context_menu(), nullptr);
}

TEST_F(RowActions, DetailsBoxForTheSelectedRow)
{
    // The single click comes first to select the row, which the details box depends on.
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, row_point(1));
    QTest::mouseDClick(tree->viewport(), Qt::LeftButton, {}, row_point(1));
    ASSERT_FALSE(prompts.shown.empty());
    EXPECT_EQ(prompts.shown.back().title, QStringLiteral("Item Details"));
    EXPECT_TRUE(prompts.shown.back().text.startsWith(QStringLiteral("\nItem Details:\n\nName: B\n")));
    // Only the file name of the image is shown, "b.png" and not "item_images/b.png".
    EXPECT_TRUE(prompts.shown.back().text.endsWith(QStringLiteral("Date Added: 2024-01-01 00:00:00\nImage: b.png\n")));

    tree->selectionModel()->clearSelection();
    // With nothing selected the double click must open no box, so the count is taken just before
    // the call.
    const size_t shown = prompts.shown.size();
    app->items().on_item_double_click();
    EXPECT_EQ(prompts.shown.size(), shown);
}

TEST_F(RowActions, DuplicateHasNoAttachments)
{
    app->items().duplicate_selected();
    // Without a selection the action only warns; the list still has four items when A is
    // duplicated next.
    EXPECT_EQ(last_box(), QStringLiteral("Warning / Please select an item to duplicate"));
    select(0);
    app->items().duplicate_selected();
    EXPECT_EQ(last_box(), QStringLiteral("Success / Duplicated 'A'"));
    ASSERT_EQ(app->collection().lists.bullion_items.size(), 5u);
    // The copy goes to the end, with the id after the highest: 4 + 1 = 5.
    EXPECT_EQ(app->collection().lists.bullion_items[4].find("id")->as_integer(), 5);
    // The copy must not share the original's invoice file, while the original keeps its own.
    EXPECT_FALSE(app->collection().lists.bullion_items[4].contains("invoice"));
    EXPECT_TRUE(app->collection().lists.bullion_items[0].contains("invoice"));
}

TEST_F(RowActions, DeleteAsksRenumbersAndTheNextItemFollows)
{
    app->items().delete_selected();
    EXPECT_EQ(last_box(), QStringLiteral("Warning / Please select an item to delete"));
    select(1);
    // The answer to the coming question. With a no the list stays as it was.
    prompts.answers = {false};
    app->items().delete_selected();
    EXPECT_EQ(last_box(), QStringLiteral("Confirm Delete / Are you sure you want to delete 'B'?"));
    EXPECT_EQ(order(), "A1B2C3D4");

    prompts.answers = {true};
    app->items().delete_selected();
    // C and D move up and take ids 2 and 3, which leaves no gap where B was.
    EXPECT_EQ(order(), "A1C2D3");
    EXPECT_EQ(find<QLabel>("status_line")->text(), QStringLiteral("Deleted B"));
    select(0);
    app->items().duplicate_selected();
    // Three items are left with ids 1 to 3, so the copy gets 4 and not 5.
    EXPECT_EQ(app->collection().lists.bullion_items.back().find("id")->as_integer(), 4);
}

TEST_F(RowActions, ViewingMissingAttachments)
{
    // The row is passed in, so no selection is needed. Row 2 has no attachment, while row 0 names
    // an invoice that was never written to disk, which gives a different message.
    app->items().view_invoice_selected(2);
    EXPECT_EQ(last_box(), QStringLiteral("No Invoice / This item doesn't have an invoice attached."));
    app->items().view_image_selected(2);
    EXPECT_EQ(last_box(), QStringLiteral("No Image / This item doesn't have an image attached."));
    app->items().view_invoice_selected(0);
    EXPECT_EQ(last_box(), QStringLiteral("Error / Invoice file not found"));
}

TEST_F(RowActions, DeleteIsUndoneWithCtrlZAndRedoneWithCtrlY)
{
    QAction* undo = root->findChild<QAction*>(QStringLiteral("undo_action"));
    QAction* redo = root->findChild<QAction*>(QStringLiteral("redo_action"));
    // Ends the test if either action is missing, as both are dereferenced below.
    ASSERT_TRUE(undo && redo);
    EXPECT_EQ(undo->text(), QStringLiteral("Undo"));
    EXPECT_FALSE(undo->isEnabled());
    // The file as python writes the hand-written one: what the undo writes back.
    const std::string before =
        python_json_dump(kFour);

    select(1);
    prompts.answers = {true};
    app->items().delete_selected();
    ASSERT_EQ(order(), "A1C2D3");
    EXPECT_EQ(undo->text(), QStringLiteral("Undo Delete 'B'"));
    EXPECT_TRUE(undo->isEnabled());

    root->activateWindow();
    // Shortcuts reach only the active window, and activation may take a while, so the key is not
    // sent before it is confirmed.
    ASSERT_TRUE(QTest::qWaitForWindowActive(root.get()));
    QTest::keyClick(root.get(), Qt::Key_Z, Qt::ControlModifier);
    // B returns to its old row, not to the end, and the ids go back to what they were.
    EXPECT_EQ(order(), "A1B2C3D4");
    EXPECT_EQ(tree->model()->rowCount(), 4);
    EXPECT_EQ(tree->model()->index(1, ColumnName).data().toString(), QStringLiteral("B"));
    EXPECT_EQ(read_file("bullion_collection.json"), before);
    EXPECT_EQ(find<QLabel>("status_line")->text(), QStringLiteral("Undone: Delete 'B'"));
    EXPECT_EQ(redo->text(), QStringLiteral("Redo Delete 'B'"));

    QTest::keyClick(root.get(), Qt::Key_Y, Qt::ControlModifier);
    EXPECT_EQ(order(), "A1C2D3");
    EXPECT_EQ(tree->model()->rowCount(), 3);
    EXPECT_EQ(find<QLabel>("status_line")->text(), QStringLiteral("Redone: Delete 'B'"));
    EXPECT_EQ(read_file("bullion_collection.json").find("\"name\": \"B\""), std::string::npos);
    // Ctrl+Shift+Z must act as redo too. If it were taken for undo, B would come back and the
    // order would be "A1B2C3D4".
    QTest::keyClick(root.get(), Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);  // nothing left to redo
    EXPECT_EQ(order(), "A1C2D3");
}

TEST_F(RowActions, UndoNamesAnItemWithAnAmpersandAsItIs)
{
    QAction* undo = root->findChild<QAction*>(QStringLiteral("undo_action"));
    ASSERT_NE(undo, nullptr);
    JsonValue renamed = app->collection().lists.bullion_items[0];
    renamed.set("name", JsonValue::text("Gold & Silver"));
    // Changes the item through the collection, without a dialog. The undo text names the item as
    // it was before the edit, hence 'A' below.
    app->collection().edit_item(0, std::move(renamed));
    EXPECT_EQ(undo->text(), QStringLiteral("Undo Edit 'A'"));
    select(0);
    prompts.answers = {true};
    app->items().delete_selected();
    // In the text of an action a single & marks the shortcut letter and is not shown, so the one
    // in the name has to be doubled.
    EXPECT_EQ(undo->text(), QStringLiteral("Undo Delete 'Gold && Silver'"));  // shown as "Gold & Silver"
}

}  // namespace
}  // namespace velmora::test
