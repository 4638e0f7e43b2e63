// SPDX-License-Identifier: GPL-3.0-or-later
// The price cycle refreshes the table every ten seconds; the user's place
// and the item a row action was chosen for survive it.
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QTreeView>
#include <QTreeWidget>
#include <QListWidget>

#include <filesystem>

#include "dialogs/edit_item_dialog.h"
#include "dialogs/restore_dialog.h"
#include "gui/app_fixture.h"

namespace velmora::test {
namespace {

namespace fs = std::filesystem;

// Checks that whatever the user points at stays the same item while prices refresh, rows are
// rebuilt or a question waits for its answer. The generated collection gives every item a name of
// its own, so a wrong row shows up by name. KeepsPlace selects rows, runs price cycles at awkward
// moments through price_cycle() or the prompt's while_asking hook, and then acts. The last test
// uses real message boxes instead, and presses Enter on each to show that the default answer
// changes no data.
std::string collection(int count)
{
    std::string items = "[";
    for (int id = 1; id <= count; ++id) {
        // The letter follows the id and starts over after 26: id 8 gives (8 - 1) % 26 = 7, so
        // "Item H8". Rows count from 0, so row 7 holds id 8.
        items += std::string(id > 1 ? "," : "") + R"({"id": )" + std::to_string(id) + R"(, "name": "Item )" +
                 std::string(1, static_cast<char>('A' + (id - 1) % 26)) + std::to_string(id) +
                 R"(", "metal_type": "Gold", "weight": 1.0, "purity": 1.0, "purchase_price": 1.0,
                  "date_added": "2024-01-01 00:00:00"})";
    }
    return items + "]";
}

class KeepsPlace : public AppFixture {
protected:
    void SetUp() override
    {
        write_file("bullion_collection.json", collection(200));
        start();
        // Scroll positions and the rectangles of cells mean something only in a window that has
        // been laid out.
        root->show();
        tree = find<QTreeView>("tree");
    }
    void select(int row)
    {
        // Selection and current row are separate in Qt; this moves both, and selects the full row
        // in place of what was selected before.
        tree->selectionModel()->setCurrentIndex(tree->model()->index(row, 0),
                                                QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    }
    std::string name_at(size_t index) const { return std::string(app->collection().lists.bullion_items.at(index).find("name")->as_text()); }
    void press(const char* button) { find<QPushButton>(button)->click(); }

    QTreeView* tree = nullptr;
};

TEST_F(KeepsPlace, CycleKeepsSelectionCurrentRowAndScrollWithoutARebuild)
{
    // Select without Clear adds to the selection, so rows 150 and 152 end up selected with 151
    // between them left out. The current cell is in column 3, so that a lost column would be
    // noticed too.
    tree->selectionModel()->select(tree->model()->index(150, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
    tree->selectionModel()->setCurrentIndex(tree->model()->index(152, 3),
                                            QItemSelectionModel::Select | QItemSelectionModel::Rows);
    tree->scrollTo(tree->model()->index(150, 0));
    const int scrolled = tree->verticalScrollBar()->value();
    // At zero the check after the cycle would prove nothing, as a view that jumped to the top
    // would pass it.
    ASSERT_GT(scrolled, 0);
    const QString value_before = tree->model()->index(150, 7).data().toString();
    // The spy must be attached before the cycle, since it counts only the resets that come after
    // it.
    QSignalSpy resets(tree->model(), &QAbstractItemModel::modelReset);

    price_cycle(2500.0);

    EXPECT_EQ(resets.count(), 0);
    EXPECT_NE(tree->model()->index(150, 7).data().toString(), value_before);  // revalued in place
    QList<int> rows;
    for (const QModelIndex& index : tree->selectionModel()->selectedRows())
        rows << index.row();
    // Qt promises no order for the selected rows, so they are sorted before the comparison.
    std::sort(rows.begin(), rows.end());
    EXPECT_EQ(rows, (QList<int>{150, 152}));
    EXPECT_EQ(tree->currentIndex(), tree->model()->index(152, 3));
    EXPECT_EQ(tree->verticalScrollBar()->value(), scrolled);
}

TEST_F(KeepsPlace, ChangedItemsFindTheSelectionAgainByItemId)
{
    select(5);
    app->maintenance().generate_sample_data();  // declined: nothing changes
    prompts.answers = {true};
    app->maintenance().generate_sample_data();  // four items added: the rows are rebuilt
    ASSERT_EQ(tree->model()->rowCount(), 204);
    // A rebuild of the model clears a view's selection, so one selected row here means that it was
    // found and set again.
    ASSERT_EQ(tree->selectionModel()->selectedRows().size(), 1);
    EXPECT_EQ(tree->selectionModel()->selectedRows()[0].row(), 5);
    EXPECT_EQ(tree->currentIndex().row(), 5);
}

TEST_F(KeepsPlace, EditSelectedAfterACycleEditsTheSelectedItem)
{
    select(7);
    price_cycle(2000.0);
    press("edit_selected_button");
    auto* dialog = root->findChild<EditItemDialog*>();
    ASSERT_NE(dialog, nullptr) << last_box().toStdString();
    EXPECT_EQ(dialog->findChild<QLineEdit*>(QStringLiteral("name"))->text(), QStringLiteral("Item H8"));
}

TEST_F(KeepsPlace, DeleteAnsweredAfterCyclesDeletesTheChosenItem)
{
    select(2);
    price_cycle(2000.0);
    prompts.answers = {true};
    // The cycle runs while the question is open, between the user's choice of the item and the
    // delete itself.
    prompts.while_asking = [this] { price_cycle(2100.0); };
    press("delete_button");
    EXPECT_EQ(prompts.shown.front().text, QStringLiteral("Are you sure you want to delete 'Item C3'?"));
    ASSERT_EQ(app->collection().lists.bullion_items.size(), 199u);
    // Row 2 held Item C3. With it gone B2 stays at 1 and D4 moves up from 3 to 2.
    EXPECT_EQ(name_at(1), "Item B2");
    EXPECT_EQ(name_at(2), "Item D4");
    EXPECT_EQ(find<QLabel>("status_line")->text(), QStringLiteral("Deleted Item C3"));
}

TEST_F(KeepsPlace, DeleteOfAnItemGoneMeanwhileSaysSoAndDeletesNothing)
{
    select(2);
    prompts.answers = {true};
    prompts.while_asking = [this] {
        // The item goes while the question is open, so index 2 now means Item D4. A delete by the
        // remembered index would take that one.
        app->collection().lists.bullion_items.erase(app->collection().lists.bullion_items.begin() + 2);  // as if removed by another action
        app->refresh_display();
    };
    press("delete_button");
    EXPECT_EQ(last_box(), QStringLiteral("Warning / 'Item C3' is no longer in the collection; nothing was deleted"));
    // 200 less the one erased inside the hook: the Yes itself removed nothing.
    EXPECT_EQ(app->collection().lists.bullion_items.size(), 199u);
    EXPECT_EQ(name_at(2), "Item D4");
}

TEST_F(KeepsPlace, PopUpMenuEntryChosenAfterACycleActsOnItsRow)
{
    // visualRect gives viewport coordinates, so the click goes to the viewport and not to the
    // tree.
    const QPoint at = tree->visualRect(tree->model()->index(3, 2)).center();
    QTest::mouseClick(tree->viewport(), Qt::RightButton, {}, at);
    auto* menu = root->findChild<QMenu*>(QStringLiteral("context_menu"));
    ASSERT_NE(menu, nullptr);
    select(9);  // the selection moves on meanwhile
    price_cycle(2000.0);
    // The entry must act on row 3, where the menu was opened, and not on row 9, which is selected
    // by now.
    menu->findChild<QAction*>(QStringLiteral("duplicate_entry"))->trigger();
    EXPECT_EQ(last_box(), QStringLiteral("Success / Duplicated 'Item D4'"));
    // The copy goes to the end, at index 200 after items 0 to 199, and keeps its name.
    EXPECT_EQ(name_at(200), "Item D4");
}

// The real message boxes: Enter answers every question that deletes or
// replaces data with No.
TEST(DestructiveQuestions, EnterOnEachChangesNothing)
{
    // A test before may have ended the event loop, after which every nested
    // loop (a message box's) returns at once; a main loop run clears that.
    QTimer::singleShot(0, qApp, [] { QCoreApplication::exit(0); });
    QCoreApplication::exec();

    TempWorkDir dir;
    write_file("bullion_collection.json", collection(2));
    write_file("custom_items.json", R"([{"name": "Mine", "metal_type": "Gold", "weight": 1.0, "purity": 1.0}])");
    fs::create_directories("invoices");
    write_file("invoices/orphan.pdf", "not linked to any item");
    QtPrompts prompts;
    FakeDesktop desktop;
    QMainWindow root;
    // Declared last of these, the application is destroyed first, while the prompts, the desktop
    // and the window it was given still exist.
    Velmora app(&root, Platform{prompts, desktop});
    root.show();

    QStringList asked;
    QTimer enter;
    // A message box blocks its caller but runs an event loop of its own, so this timer still fires
    // inside it. Each tick presses Enter on the box then open and notes its title.
    QObject::connect(&enter, &QTimer::timeout, [&] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            asked << box->windowTitle();
            QTest::keyClick(box, Qt::Key_Return);
        }
    });
    enter.start(20);

    auto* tree = root.findChild<QTreeView*>(QStringLiteral("tree"));
    // delete_selected works on the selection, so without a selected row the delete question would
    // not be reached.
    tree->selectionModel()->select(tree->model()->index(0, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
    app.items().delete_selected();
    auto* custom = root.findChild<QTreeWidget*>(QStringLiteral("db_tree"));
    custom->topLevelItem(0)->setSelected(true);
    app.database().delete_custom_item();
    app.database().clear_all_custom_items();
    app.maintenance().cleanup_invoices();
    app.maintenance().generate_sample_data();
    app.maintenance().restore_backup();
    auto* restore = root.findChild<RestoreDialog*>();
    ASSERT_NE(restore, nullptr);
    restore->findChild<QListWidget*>()->setCurrentRow(0);
    restore->restore_selected();
    restore->close();

    // The titles prove that all six questions were really asked. Without this, the checks below
    // would also pass if an action had stopped before its question.
    EXPECT_EQ(asked, (QStringList{QStringLiteral("Confirm Delete"), QStringLiteral("Confirm Delete"),
                                  QStringLiteral("Confirm Clear"), QStringLiteral("Clean Up Invoices"),
                                  QStringLiteral("Generate Sample Data"), QStringLiteral("Confirm Restore")}));
    // The generator gives the same text for the same count, so calling it again yields the file as
    // first written.
    EXPECT_EQ(read_file("bullion_collection.json"), collection(2));
    EXPECT_EQ(app.collection().lists.bullion_items.size(), 2u);
    EXPECT_EQ(app.collection().lists.custom_items.size(), 1u);
    EXPECT_TRUE(fs::exists("invoices/orphan.pdf"));
}

}  // namespace
}  // namespace velmora::test
