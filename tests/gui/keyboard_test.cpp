// SPDX-License-Identifier: GPL-3.0-or-later
// The dialogs and the collection table work without a mouse.
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QTest>
#include <QKeyEvent>
#include <QTreeView>

#include "dialogs/add_item_dialog.h"
#include "dialogs/custom_item_dialog.h"
#include "dialogs/edit_item_dialog.h"
#include "gui/app_fixture.h"

namespace velmora::test {
namespace {

// Sends key events to the item dialogs and the collection tree and checks the result in the
// collection held in memory and in the prompts shown. SetUp loads two holdings, starts the program
// and makes its window active, so every test begins with the same two rows. Dialogs are opened
// through the app or the tree and fetched with shown(); their fields are found by object name. A
// second call of shown() that gives nullptr is how a test knows the dialog has closed.
class Keyboard : public AppFixture {
protected:
    void SetUp() override
    {
        write_file("bullion_collection.json", R"([
          {"id": 1, "name": "First", "metal_type": "Gold", "weight": 1.0, "purity": 1.0, "purchase_price": 1.0,
           "date_added": "2024-01-01 00:00:00"},
          {"id": 2, "name": "Second", "metal_type": "Silver", "weight": 1.0, "purity": 1.0, "purchase_price": 1.0,
           "date_added": "2024-01-01 00:00:00"}])");
        // The holdings have to be on disk before start(), which is when they are loaded.
        start();
        root->show();
        QApplication::setActiveWindow(root.get());
    }
    template <typename Dialog>
    Dialog* shown()
    {
        // A closed dialog can stay a child of root until its deferred deletion runs. Without this
        // flush the checks for nullptr could still find it.
        flush_deletes();
        return root->findChild<Dialog*>();
    }
    // The object names of the named widgets Tab visits from the first, in
    // order (an editable drop-down's own text field has no name of its own).
    static QStringList tab_order(QWidget* first, int steps)
    {
        QStringList names;
        QWidget* w = first;
        // The focus chain is a ring, so the walk ends after the wanted number of names or on
        // coming back to the first widget; the list may be shorter than asked.
        while (names.size() < steps && w) {
            // TabFocus is one bit of the policy: StrongFocus contains it and passes, ClickFocus
            // does not.
            if (!w->objectName().isEmpty() && (w->focusPolicy() & Qt::TabFocus) == Qt::TabFocus)
                names << w->objectName();
            w = w->nextInFocusChain();
            if (w == first)
                break;
        }
        return names;
    }
};

TEST_F(Keyboard, AddItemTypedAndSavedWithEnter)
{
    app->items().show_add_dialog();
    auto* dialog = shown<AddItemDialog>();
    ASSERT_NE(dialog, nullptr);
    const QStringList order = tab_order(dialog->findChild<QWidget*>(QStringLiteral("metal_type")), 10);
    // The walk starts on metal_type itself, so that name is the first of the four.
    EXPECT_EQ(order.mid(0, 4), (QStringList{QStringLiteral("metal_type"), QStringLiteral("item"),
                                            QStringLiteral("custom_name"), QStringLiteral("custom_category")}));
    EXPECT_TRUE(order.indexOf(QStringLiteral("weight")) < order.indexOf(QStringLiteral("purity")));

    auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("custom_name"));
    QTest::keyClicks(name, QStringLiteral("Typed Coin"));
    auto* price = dialog->findChild<QLineEdit*>(QStringLiteral("purchase_price"));
    QTest::keyClicks(price, QStringLiteral("12.5"));
    QTest::keyClick(price, Qt::Key_Return);
    // Two holdings from SetUp and the typed one make three.
    ASSERT_EQ(app->collection().lists.bullion_items.size(), 3u);
    EXPECT_EQ(app->collection().lists.bullion_items.back().find("name")->as_text(), "Typed Coin");
    EXPECT_EQ(shown<AddItemDialog>(), nullptr);
}

TEST_F(Keyboard, EscapeCancelsWithoutChanges)
{
    app->items().show_edit_dialog(0);
    auto* dialog = shown<EditItemDialog>();
    ASSERT_NE(dialog, nullptr);
    auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("name"));
    // With the old name selected, the typed text replaces "First" instead of being added to it.
    name->selectAll();
    QTest::keyClicks(name, QStringLiteral("Changed"));
    QTest::keyClick(dialog, Qt::Key_Escape);
    EXPECT_EQ(shown<EditItemDialog>(), nullptr);
    EXPECT_EQ(app->collection().lists.bullion_items[0].find("name")->as_text(), "First");

    app->database().show_add_custom_item_dialog();
    auto* custom = shown<CustomItemDialog>();
    ASSERT_NE(custom, nullptr);
    QTest::keyClicks(custom->findChild<QLineEdit*>(QStringLiteral("name")), QStringLiteral("Bar"));
    QTest::keyClick(custom->findChild<QLineEdit*>(QStringLiteral("name")), Qt::Key_Return);
    EXPECT_EQ(app->collection().lists.custom_items.size(), 1u);
}

TEST_F(Keyboard, TableRowsOpenWithEnter)
{
    auto* tree = find<QTreeView>("tree");
    tree->setFocus();
    // The current row is set to 0 first, so that one press of Down must end on row 1, the holding
    // named "Second".
    tree->setCurrentIndex(tree->model()->index(0, 0));
    QTest::keyClick(tree, Qt::Key_Down);
    EXPECT_EQ(tree->currentIndex().row(), 1);
    QTest::keyClick(tree, Qt::Key_Return);
    auto* dialog = shown<EditItemDialog>();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->findChild<QLineEdit*>(QStringLiteral("name"))->text(), QStringLiteral("Second"));
    dialog->close();
}

// Return held down on a table with no row chosen says so once, not once per repeat.
TEST_F(Keyboard, AHeldReturnWithNothingSelectedWarnsOnce)
{
    auto* tree = find<QTreeView>("tree");
    tree->setFocus();
    tree->clearSelection();
    // Clearing the selection leaves the current index as it was, so that is taken away separately.
    tree->setCurrentIndex({});
    const size_t before = prompts.shown.size();
    QTest::keyClick(tree, Qt::Key_Return);
    for (int repeat = 0; repeat < 3; ++repeat) {
        // The last argument marks the press as an auto-repeat, which QTest::keyClick cannot do;
        // the events are therefore built by hand.
        QKeyEvent held(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QString(), true);
        QCoreApplication::sendEvent(tree, &held);
    }
    // One prompt comes from the first press and none from the three repeats.
    ASSERT_EQ(prompts.shown.size(), before + 1);
    EXPECT_EQ(prompts.shown.back().text, QStringLiteral("Please select an item to edit"));
}

}  // namespace
}  // namespace velmora::test
