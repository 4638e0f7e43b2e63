// SPDX-License-Identifier: GPL-3.0-or-later
// What an empty collection and an empty custom item database show, and
// where their buttons lead.
#include <QLabel>
#include <QPushButton>
#include <QTreeView>

#include "dialogs/add_item_dialog.h"
#include "gui/app_fixture.h"

namespace velmora::test {
namespace {

class FirstMinutes : public AppFixture {
protected:
    QWidget* empty_portfolio() const { return find<QWidget>("empty_portfolio"); }
    // Not hidden by its table; a tab page not on top hides its contents as a whole.
    static bool shown(QWidget* widget) { return !widget->isHidden(); }
};

TEST_F(FirstMinutes, AnEmptyCollectionLeadsToTheFirstItemAndToTheSampleData)
{
    start();
    ASSERT_NE(empty_portfolio(), nullptr);
    EXPECT_TRUE(shown(empty_portfolio()));
    EXPECT_EQ(find<QLabel>("empty_portfolio_text")->text(), QStringLiteral("No holdings yet"));
    auto* first_item = find<QPushButton>("add_first_item_button");
    auto* sample = find<QPushButton>("load_sample_data_button");
    EXPECT_EQ(first_item->text(), QStringLiteral("➕ Add Your First Item"));
    EXPECT_EQ(sample->text(), QStringLiteral("📋 Load Sample Data"));

    first_item->click();
    EXPECT_NE(root->findChild<AddItemDialog*>(), nullptr);
    root->findChild<AddItemDialog*>()->close();
    flush_deletes();

    // The same question and messages as the Settings tab's button.
    prompts.answers = {true};
    sample->click();
    ASSERT_GE(prompts.shown.size(), 1u);
    EXPECT_EQ(prompts.shown.front().title, QStringLiteral("Generate Sample Data"));
    EXPECT_EQ(app->collection.lists.bullion_items.size(), 4u);
    EXPECT_FALSE(shown(empty_portfolio()));

    // Gone with the first item, back with the last one's deletion.
    while (!app->collection.lists.bullion_items.empty())
        ASSERT_TRUE(app->collection.delete_item(0));
    EXPECT_TRUE(shown(empty_portfolio()));
    app->undo();
    EXPECT_FALSE(shown(empty_portfolio()));
}

TEST_F(FirstMinutes, AnEmptyCustomItemDatabaseSaysWhatCustomItemsAre)
{
    start();
    auto* empty = find<QWidget>("empty_database");
    ASSERT_NE(empty, nullptr);
    EXPECT_TRUE(shown(empty));
    EXPECT_TRUE(find<QLabel>("empty_database_text")->text().startsWith(QStringLiteral("Custom items are")));
    app->collection.add_custom_item(parse_list(R"([{"name": "Tui", "metal_type": "Gold", "weight": 31.1,
        "purity": 0.9999}])")[0]);
    app->refresh_database_display();
    EXPECT_FALSE(shown(empty));
}

}  // namespace
}  // namespace velmora::test
