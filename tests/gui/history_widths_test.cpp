// SPDX-License-Identifier: GPL-3.0-or-later
// The History tables' columns are sized from a sample of their rows: every
// sampled cell and every total fits, far down a long table as well, and a
// table on a hidden tab is sized when it is shown.
#include <QHeaderView>
#include <QTabWidget>
#include <QTableView>

#include "gui/app_fixture.h"
#include "views/history_tab.h"

namespace velmora::test {
namespace {

class HistoryWidths : public AppFixture {
protected:
    // Each column but the one that stretches is as wide as its heading and
    // the given rows' cells ask.
    static void expect_fits(QTableView* table, const std::vector<int>& rows)
    {
        const int columns = table->model()->columnCount();
        for (int column = 0; column < columns; ++column) {
            if (table->horizontalHeader()->sectionResizeMode(column) == QHeaderView::Stretch)
                continue;
            const int width = table->horizontalHeader()->sectionSize(column);
            EXPECT_GE(width, table->horizontalHeader()->sectionSizeHint(column)) << column;
            for (const int row : rows)
                EXPECT_GE(width, table->sizeHintForIndex(table->model()->index(row, column)).width())
                    << "row " << row << " column " << column;
        }
    }
};

TEST_F(HistoryWidths, SampledRowsAndEveryTotalFitFarDownALongTable)
{
    // 300 silver holdings, the last one's amounts the largest; then the totals.
    std::string items = "[";
    for (int i = 1; i <= 300; ++i)
        items += std::string(i > 1 ? "," : "") + R"({"id": )" + std::to_string(i) + R"(, "name": "Coin )" +
                 std::to_string(i) + R"(", "metal_type": "Silver", "quantity": )" + (i == 300 ? "100000" : "1") +
                 R"(, "weight": 31.1, "purity": 0.999, "purchase_price": 40.0, "purchase_currency": "NZD",
                   "purchase_date": "2024-01-15"})";
    write_file("bullion_collection.json", items + "]");
    start();
    root->show();
    auto* history = find<HistoryTab>("history_frame");
    find<QTabWidget>("notebook")->setCurrentWidget(history);
    QCoreApplication::processEvents();
    QTableView* table = history->table();
    const int rows = table->model()->rowCount();
    ASSERT_EQ(rows, 302);  // the holdings, the silver total, the collection total
    expect_fits(table, {0, 1, 39, rows - 2, rows - 1});

    // The By Metal table was on a hidden tab: it is sized once shown.
    history->tables()->setCurrentWidget(history->metals_table());
    QCoreApplication::processEvents();
    expect_fits(history->metals_table(), {0, history->metals_table()->model()->rowCount() - 1});
}

TEST_F(HistoryWidths, ByMetalShowsEveryColumnInAThousandPixelWindow)
{
    write_file("bullion_collection.json", R"([
        {"id": 1, "name": "Kiwi", "metal_type": "Gold", "quantity": 1, "weight": 31.1, "purity": 0.9999,
         "purchase_price": 2500.0, "purchase_currency": "NZD", "purchase_date": "2024-01-15"},
        {"id": 2, "name": "Roo", "metal_type": "Silver", "quantity": 5, "weight": 31.1, "purity": 0.999,
         "purchase_price": 35.0, "purchase_currency": "NZD", "purchase_date": "2024-02-20"},
        {"id": 3, "name": "Chibi", "metal_type": "Collectible", "quantity": 2, "weight": 31.1, "purity": 0.999,
         "purchase_price": 45.0, "purchase_currency": "NZD", "purchase_date": "2024-03-10"}])");
    start();
    root->resize(1000, 700);
    root->show();
    auto* history = find<HistoryTab>("history_frame");
    find<QTabWidget>("notebook")->setCurrentWidget(history);
    history->tables()->setCurrentWidget(history->metals_table());
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    QTableView* metals = history->metals_table();
    expect_fits(metals, {0, metals->model()->rowCount() - 1});
    QHeaderView* header = metals->horizontalHeader();
    // The name column is as wide as its longest name, not the spare width.
    EXPECT_EQ(header->sectionResizeMode(0), QHeaderView::Interactive);
    EXPECT_LT(header->sectionSize(0), 150);
    int total = 0;
    for (int column = 0; column < header->count(); ++column)
        total += header->sectionSize(column);
    EXPECT_LE(total, 1000 + 400);  // a little sideways scrolling at most, never 400 px of name
    // The collectible group is named as such in the Holdings table.
    bool named = false;
    for (const TableRow& row : history->holdings().rows)
        named = named || row.cells[0] == "Collectible total" || row.cells[1] == "Collectible total";
    EXPECT_TRUE(named);
}

}  // namespace
}  // namespace velmora::test
