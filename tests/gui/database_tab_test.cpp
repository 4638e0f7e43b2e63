// SPDX-License-Identifier: GPL-3.0-or-later
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeView>
#include <QTreeWidget>

#include <filesystem>

#include "dialogs/add_item_dialog.h"
#include "dialogs/custom_item_dialog.h"
#include "dialogs/website_search_dialog.h"
#include "gui/app_fixture.h"

namespace velmora::test {
namespace {

namespace fs = std::filesystem;

// Drives the custom item table, its add, edit, delete and clear actions, the import and the
// website search through the app's own methods, without a user. Each test begins with the two
// items below on disk and loaded. Replies and file choices are queued in prompts before the action
// that needs them, and last_box() gives the latest box as "title / text". Table, list in memory
// and file are checked separately, because a list can change while the table still shows the old
// rows.
const char* kCustom = R"([
  {"name": "Taken", "metal_type": "Gold", "weight": 31.1, "purity": 0.999},
  {"name": "Mine", "metal_type": "Rhodium", "weight": 31, "purity": 0.58}
])";

class DatabaseTabTest : public AppFixture {
protected:
    void SetUp() override
    {
        // Has to be on disk before start(), which loads it. The tree can only be looked up after
        // that, once the window exists.
        write_file("custom_items.json", kCustom);
        start();
        tree = find<QTreeWidget>("db_tree");
    }
    CustomItemDialog* dialog()
    {
        // A closed dialog stays a child of the window until its deferred deletion runs. Without
        // this flush a finished dialog could still be found, and the checks for null would fail.
        flush_deletes();
        return root->findChild<CustomItemDialog*>();
    }
    void fill(const QString& name, const QString& weight)
    {
        // Needs an open dialog, as the result is not checked for null. Purity and metal are left
        // as the dialog has them.
        dialog()->findChild<QLineEdit*>(QStringLiteral("name"))->setText(name);
        dialog()->findChild<QLineEdit*>(QStringLiteral("weight"))->setText(weight);
    }
    void select(int row)
    {
        // Clears first so that exactly one row is selected. The row must exist, since
        // topLevelItem() returns null past the end.
        tree->clearSelection();
        tree->topLevelItem(row)->setSelected(true);
    }
    QStringList row(int i) const
    {
        QStringList cells;
        for (int c = 0; c < 4; ++c)
            cells << tree->topLevelItem(i)->text(c);
        return cells;
    }

    QTreeWidget* tree = nullptr;
};

TEST_F(DatabaseTabTest, RowTexts)
{
    ASSERT_EQ(tree->topLevelItemCount(), 2);
    EXPECT_EQ(row(0), (QStringList{QStringLiteral("Taken"), QStringLiteral("Gold"), QStringLiteral("31.1g"),
                                   QStringLiteral("99.9%")}));
    // The weight was stored as the whole number 31 and shows no decimals. The purity is 0.58 * 100
    // in doubles, which gives 57.99999999999999, and the table shows it unrounded.
    EXPECT_EQ(row(1), (QStringList{QStringLiteral("Mine"), QStringLiteral("Rhodium"), QStringLiteral("31g"),
                                   QStringLiteral("57.99999999999999%")}));
}

TEST_F(DatabaseTabTest, AddChecksNumbersBeforeTheName)
{
    app->database().show_add_custom_item_dialog();
    ASSERT_NE(dialog(), nullptr);
    EXPECT_EQ(dialog()->windowTitle(), QStringLiteral("Add Custom Item to Database"));
    EXPECT_EQ(dialog()->findChild<QLineEdit*>(QStringLiteral("purity"))->text(), QStringLiteral("0.9999"));
    // Both fields are wrong here, a name in use and a weight that is no number, so the message
    // reveals which check comes first.
    fill(QStringLiteral("Taken"), QStringLiteral("heavy"));
    dialog()->save();
    EXPECT_EQ(last_box(), QStringLiteral("Error / Please check your inputs. Weight and purity must be numbers."));
    // The blanks around the name are trimmed before the comparison, so this still clashes with
    // "Taken".
    fill(QStringLiteral("  Taken "), QStringLiteral("1"));
    dialog()->save();
    EXPECT_EQ(last_box(), QStringLiteral("Warning / 'Taken' already exists in the database"));
    // Names are compared with regard to case, so "taken" counts as new. A negative weight passes
    // too, as the check only asks for a number.
    fill(QStringLiteral(" taken "), QStringLiteral("-5"));
    dialog()->save();
    EXPECT_EQ(last_box(), QStringLiteral("Success / Added 'taken' to custom items database!"));
    EXPECT_EQ(dialog(), nullptr);
    ASSERT_EQ(tree->topLevelItemCount(), 3);
    // The new item goes to the end, at index 2, and its typed weight is kept as a decimal: -5
    // becomes -5.0.
    EXPECT_EQ(row(2)[2], QStringLiteral("-5.0g"));
    EXPECT_NE(read_file("custom_items.json").find("\"name\": \"taken\""), std::string::npos);
}

TEST_F(DatabaseTabTest, EditChecksTheNameFirstAndKeepsItsPlace)
{
    app->database().edit_custom_item();
    EXPECT_EQ(last_box(), QStringLiteral("Warning / Please select a custom item to edit"));
    select(1);
    app->database().edit_custom_item();
    ASSERT_NE(dialog(), nullptr);
    EXPECT_EQ(dialog()->windowTitle(), QStringLiteral("Edit Custom Item"));
    EXPECT_EQ(dialog()->findChild<QComboBox*>(QStringLiteral("metal_type"))->currentText(), QStringLiteral("Rhodium"));
    EXPECT_EQ(dialog()->findChild<QLineEdit*>(QStringLiteral("weight"))->text(), QStringLiteral("31"));

    // The same double fault as in the add test, but here the name is reported first.
    fill(QStringLiteral("Taken"), QStringLiteral("heavy"));
    dialog()->save();
    EXPECT_EQ(last_box(), QStringLiteral("Warning / 'Taken' already exists in the database"));
    fill(QStringLiteral("Renamed"), QStringLiteral("heavy"));
    dialog()->findChild<QComboBox*>(QStringLiteral("metal_type"))->setCurrentText(QStringLiteral("Silver"));
    dialog()->save();
    EXPECT_EQ(last_box(), QStringLiteral("Error / Please check your inputs. Weight and purity must be numbers."));
    // The name and metal in the dialog were valid, yet nothing of them is stored: a failed save
    // must not leave a half-changed item.
    EXPECT_EQ(app->collection().lists.custom_items[1].find("name")->as_text(), "Mine");
    EXPECT_EQ(app->collection().lists.custom_items[1].find("metal_type")->as_text(), "Rhodium");

    // The item's own name is no clash with itself. The metal chosen before the failed save is
    // still set in the dialog and is stored now.
    fill(QStringLiteral("Mine"), QStringLiteral("32"));
    dialog()->save();
    EXPECT_EQ(last_box(), QStringLiteral("Success / Updated 'Mine' in custom items database!"));
    EXPECT_EQ(app->collection().lists.custom_items[1].find("metal_type")->as_text(), "Silver");
    // Weight stays the third key of the record, so an edit changes values in place and keeps the
    // order of the keys.
    EXPECT_EQ(app->collection().lists.custom_items[1].members()[2].key, "weight");
    EXPECT_EQ(row(1)[2], QStringLiteral("32.0g"));
}

TEST_F(DatabaseTabTest, DeleteAndClearAsk)
{
    app->database().delete_custom_item();
    EXPECT_EQ(last_box(), QStringLiteral("Warning / Please select a custom item to delete"));
    select(0);
    prompts.answers = {false};
    app->database().delete_custom_item();
    EXPECT_EQ(last_box(), QStringLiteral(
        "Confirm Delete / Are you sure you want to delete 'Taken' from the custom items database?"));
    EXPECT_EQ(app->collection().lists.custom_items.size(), 2u);
    // The refused deletion left the row selected, so the action can be repeated without selecting
    // again.
    prompts.answers = {true};
    app->database().delete_custom_item();
    EXPECT_EQ(last_box(), QStringLiteral("Success / Deleted 'Taken' from custom items database"));
    EXPECT_EQ(tree->topLevelItemCount(), 1);

    prompts.answers = {false};
    app->database().clear_all_custom_items();
    EXPECT_EQ(app->collection().lists.custom_items.size(), 1u);
    prompts.answers = {true};
    app->database().clear_all_custom_items();
    EXPECT_EQ(last_box(), QStringLiteral("Success / All custom items have been deleted from the database"));
    EXPECT_EQ(read_file("custom_items.json"), "[]");
    const size_t asked = prompts.shown.size();
    app->database().clear_all_custom_items();
    EXPECT_EQ(last_box(), QStringLiteral("Info / The custom items database is already empty"));
    // Exactly one box more: with nothing to delete, the notice comes without a question before it.
    EXPECT_EQ(prompts.shown.size(), asked + 1);
}

TEST_F(DatabaseTabTest, QuickSaveFromTheAddItemDialogWaitsForARefresh)
{
    app->items().show_add_dialog();
    auto* add = root->findChild<AddItemDialog*>();
    add->findChild<QLineEdit*>(QStringLiteral("custom_name"))->setText(QStringLiteral("Quick"));
    add->save_custom_item();
    EXPECT_EQ(app->collection().lists.custom_items.size(), 3u);
    // The item is already in the list, but the table is not rebuilt until the button is pressed.
    EXPECT_EQ(tree->topLevelItemCount(), 2);
    find<QPushButton>("refresh_database_button")->click();
    EXPECT_EQ(tree->topLevelItemCount(), 3);
}

TEST_F(DatabaseTabTest, ImportIsAllOrNothing)
{
    // Puts "[]" on disk first, so the check after the failed import compares with a known content.
    ASSERT_TRUE(app->save_all_data());  // the empty collection's file
    write_file("bad.csv", "Name,Quantity\nA,1\nB,2\nC,two\n");
    write_file("good.csv", "Name,Type,Quantity\nA,Gold,2.7\nB,Rhodium,1\n");
    prompts.files = {QStringLiteral("bad.csv")};
    app->database().import_items();
    EXPECT_EQ(last_box(), QStringLiteral(
        "Import Error / Could not import items: line 4, column Quantity: could not convert 'two' to a number"));
    EXPECT_TRUE(app->collection().lists.bullion_items.empty());
    EXPECT_EQ(read_file("bullion_collection.json"), "[]");

    // One entry for each of the two imports that follow. Importing the same file twice adds its
    // items again, 2 + 2 = 4.
    prompts.files = {QStringLiteral("good.csv"), QStringLiteral("good.csv")};
    app->database().import_items();
    EXPECT_EQ(last_box(), QStringLiteral("Import Complete / Successfully imported 2 items"));
    app->database().import_items();
    ASSERT_EQ(app->collection().lists.bullion_items.size(), 4u);
    // The ids run on across both imports, so the last item has id 4 and no id is used twice.
    EXPECT_EQ(app->collection().lists.bullion_items[3].find("id")->as_integer(), 4);
    // A quantity is cut down to a whole number: 2.7 becomes 2.
    EXPECT_EQ(app->collection().lists.bullion_items[0].find("quantity")->as_integer(), 2);
    EXPECT_NE(read_file("bullion_collection.json").find("\"metal_type\": \"Rhodium\""), std::string::npos);
    EXPECT_EQ(find<QTreeView>("tree")->model()->rowCount(), 4);

    // A header without rows is a valid file with nothing in it, so the import succeeds with 0
    // items.
    write_file("header.csv", "Name\n");
    prompts.files = {QStringLiteral("header.csv")};
    app->database().import_items();
    EXPECT_EQ(last_box(), QStringLiteral("Import Complete / Successfully imported 0 items"));

    // A spreadsheet saved with semicolons, and its trailing empty rows.
    write_file("semicolons.csv", "Name;Weight\nKiwi, boxed;31.5\n;\n;\n");
    prompts.files = {QStringLiteral("semicolons.csv")};
    app->database().import_items();
    EXPECT_EQ(last_box(),
              QStringLiteral("Import Complete / Successfully imported 1 items (cells separated by semicolons)"));
    // With semicolons as separators the comma belongs to the name, and the two rows holding just
    // ";" are skipped and not counted.
    EXPECT_EQ(app->collection().lists.bullion_items.back().find("name")->as_text(), "Kiwi, boxed");
    // With no file queued the file dialog returns nothing, as when the user cancels it.
    prompts.files = {};
    const size_t shown = prompts.shown.size();
    app->database().import_items();  // cancelled
    EXPECT_EQ(prompts.shown.size(), shown + 1);  // only the file dialog
}

TEST_F(DatabaseTabTest, WebsiteSearchOpensTheBrowserAndLeadsToAddItem)
{
    app->database().show_website_search();
    flush_deletes();
    auto* search = root->findChild<WebsiteSearchDialog*>();
    ASSERT_NE(search, nullptr);
    search->findChild<QLineEdit*>(QStringLiteral("search_words"))->setText(QStringLiteral(" 1oz gold bar "));
    search->findChild<QComboBox*>(QStringLiteral("website"))->setCurrentText(QStringLiteral("NZ Mint"));
    search->open_website();
    // The blanks at both ends are dropped and those between the words become "+".
    EXPECT_EQ(desktop.urls, QStringList{QStringLiteral("https://www.nzmint.com/search?q=1oz+gold+bar")});
    EXPECT_EQ(find<QLabel>("status_line")->text(), QStringLiteral("Opened NZ Mint in browser"));
    EXPECT_TRUE(search->isVisible());

    search->add_custom_item();
    // Both the deletion of the search dialog and the lookup of its successor rely on the pending
    // deletions having run.
    flush_deletes();
    EXPECT_EQ(root->findChild<WebsiteSearchDialog*>(), nullptr);
    auto* add = root->findChild<AddItemDialog*>();
    ASSERT_NE(add, nullptr);
    // The search words are not carried over: the name starts empty.
    EXPECT_EQ(add->findChild<QLineEdit*>(QStringLiteral("custom_name"))->text(), QString());
}

}  // namespace
}  // namespace velmora::test
