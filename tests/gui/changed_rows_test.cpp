// SPDX-License-Identifier: GPL-3.0-or-later
#include <QLabel>
#include <QSignalSpy>
#include <QTreeView>

#include <ctime>
#include <functional>
#include <string>
#include <vector>

#include "gui/app_fixture.h"
#include "views/portfolio_model.h"
#include "views/portfolio_tab.h"

namespace velmora::test {
namespace {

// Gold and silver, several pieces and one, an incomplete record (no weight)
// and a real quantity: every kind of row and total a change can move.
const char* kHoldings = R"([
  {"id": 1, "name": "Alpha Bar", "metal_type": "Gold", "weight": 31.1, "purity": 0.9999, "quantity": 3,
   "purchase_price": 1000.0, "purchase_currency": "NZD", "date_added": "2024-01-01 00:00:00"},
  {"id": 2, "name": "Beta Coin", "metal_type": "Silver", "weight": 31.1, "purity": 0.999, "quantity": 1,
   "purchase_price": 40.0, "purchase_currency": "NZD", "date_added": "2024-01-02 00:00:00"},
  {"id": 3, "name": "Gamma Odd", "metal_type": "Gold", "purity": 0.9, "quantity": 1,
   "purchase_price": 5.0, "purchase_currency": "NZD", "date_added": "2024-01-03 00:00:00"},
  {"id": 4, "name": "Delta Round", "metal_type": "Silver", "weight": 10.0, "purity": 0.999, "quantity": 2.5,
   "purchase_price": 12.5, "purchase_currency": "NZD", "date_added": "2024-01-04 00:00:00"},
  {"id": 5, "name": "Epsilon Bar", "metal_type": "Platinum", "weight": 10.0, "purity": 0.9995, "quantity": 2,
   "purchase_price": 700.0, "purchase_currency": "NZD", "date_added": "2024-01-05 00:00:00"}
])";

// Checks that small updates to the holdings table give the same screen as building it again. SetUp
// loads five holdings and runs one price cycle, and shown() turns the screen into a list of
// strings. The first test compares that list before and after a full refresh, so the refresh
// itself supplies the expected values and none are written out. The second follows a selected
// holding while the rows around it move.
class ChangedRows : public AppFixture {
protected:
    void SetUp() override
    {
        // The holdings are written before start() so that the app finds them when it comes up; the
        // price cycle needs the running app and so comes last.
        write_file("bullion_collection.json", kHoldings);
        start();
        price_cycle(100.0);
    }

    // Every cell of the table and every total, as shown.
    std::vector<std::string> shown() const
    {
        // Cells go in row by row, then the labels, then the totals status. The order is fixed, so
        // two lists can be compared entry by entry, and a missing or extra row changes the length
        // and fails the comparison too.
        std::vector<std::string> out;
        const PortfolioModel* model = app->portfolio()->model();
        for (int row = 0; row < model->rowCount(); ++row)
            for (int column = 0; column < PortfolioColumnCount; ++column)
                out.push_back(model->cell_text(row, column));
        for (const char* name : {"total_purchase_label", "total_current_label", "total_gain_label", "gold_total_label",
                                 "silver_total_label", "item_count_label", "stats_label"})
            out.push_back(find<QLabel>(name)->text().toStdString());
        out.push_back(app->portfolio()->totals_status());
        return out;
    }
    Collection& collection() { return app->collection(); }
};

TEST_F(ChangedRows, EachChangeShowsWhatARebuildWouldShowWithoutResettingTheTable)
{
    // The steps build on each other, so their order matters: an index refers to the list as the
    // earlier steps left it. "delete the incomplete one" uses index 2, which is Gamma Odd only
    // because the undo before it brought Beta Coin back to index 1.
    const struct {
        const char* what;
        std::function<void()> change;
    } steps[] = {
        {"delete the first", [&] { collection().delete_item(0); }},
        {"undo the delete", [&] { app->undo_redo().undo(); }},
        {"redo the delete", [&] { app->undo_redo().redo(); }},
        {"undo again", [&] { app->undo_redo().undo(); }},
        {"sell one of three", [&] { collection().record_sale(0, nzd_sale(1, 900.0), std::time(nullptr)); }},
        {"sell the only piece", [&] { collection().record_sale(1, nzd_sale(1, 45.0), std::time(nullptr)); }},
        {"undo the whole sale", [&] { app->undo_redo().undo(); }},
        {"delete the incomplete one", [&] { collection().delete_item(2); }},
        {"duplicate", [&] { collection().duplicate_item(1, std::time(nullptr)); }},
        {"edit the name and weight",
         [&] {
             // This is a copy, so the stored record stays as it was until edit_item receives the
             // new one.
             JsonValue edited = collection().lists.bullion_items[0];
             edited.set("name", JsonValue::text("Alpha Bar (edited)"));
             edited.set("weight", JsonValue::real(15.55));
             collection().edit_item(0, std::move(edited));
         }},
        {"drag the first below the next", [&] { collection().move_item(0, 1); }},
        {"drag the last to the top", [&] { collection().move_item(collection().lists.bullion_items.size() - 1, 0); }},
        {"undo the drag", [&] { app->undo_redo().undo(); }},
        {"delete the last", [&] { collection().delete_item(collection().lists.bullion_items.size() - 1); }},
    };
    // Created once the app is running, so resets during start-up are not counted.
    QSignalSpy resets(app->portfolio()->model(), &QAbstractItemModel::modelReset);
    for (const auto& step : steps) {
        step.change();
        // Taken before refresh_display(), while the screen still shows only what the change itself
        // updated.
        const std::vector<std::string> changed = shown();
        EXPECT_EQ(resets.count(), 0) << step.what;
        app->refresh_display();  // the whole table made again from the records
        EXPECT_EQ(changed, shown()) << step.what;
        // Drops any reset the full refresh caused, so the next step counts only its own.
        resets.clear();
    }
}

TEST_F(ChangedRows, TheSelectionStaysOnTheHoldingsThatStay)
{
    auto* tree = find<QTreeView>("tree");
    // Row 3 is Delta Round. Deleting index 1 moves it up to row 2 and the undo moves it back to 3.
    // A selection that merely kept its row number would sit on Epsilon Bar after the delete.
    tree->selectionModel()->select(tree->model()->index(3, 0),
                                   QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    collection().delete_item(1);
    ASSERT_EQ(app->portfolio()->first_selected_name(), std::optional<std::string>("Delta Round"));
    app->undo_redo().undo();
    EXPECT_EQ(app->portfolio()->first_selected_name(), std::optional<std::string>("Delta Round"));
    // The IDs shown are the records' own after each renumbering.
    EXPECT_EQ(app->portfolio()->model()->cell_text(4, ColumnId), "5");
}

}  // namespace
}  // namespace velmora::test
