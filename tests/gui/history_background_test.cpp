// SPDX-License-Identifier: GPL-3.0-or-later
// A large collection's History view is made on another thread: the window
// goes on meanwhile, the figures are those made on the GUI thread, and a
// change made while it is being made waits for it and is shown next.
#include <QCoreApplication>
#include <QLabel>
#include <QTabWidget>

#include "gui/app_fixture.h"
#include "present/history_view.h"
#include "files/local_time.h"
#include "views/history_tab.h"

namespace velmora::test {
namespace {

std::string many_holdings(int count)
{
    std::string items = "[";
    for (int i = 1; i <= count; ++i)
        items += std::string(i > 1 ? "," : "") + R"({"id": )" + std::to_string(i) + R"(, "name": "Coin )" +
                 std::to_string(i) + R"(", "metal_type": ")" + (i % 3 ? "Silver" : "Gold") +
                 R"(", "quantity": 2, "weight": 31.1, "purity": 0.999, "purchase_price": )" + std::to_string(30 + i % 50) +
                 R"(, "purchase_currency": "NZD", "purchase_date": "2024-01-15", "date_added": "2024-01-15 10:00:00"})";
    return items + "]";
}

class HistoryBackground : public AppFixture {
protected:
    // The rows as the GUI thread makes them from the same inputs.
    std::vector<HistoryRow> rows_made_here()
    {
        const MetalPrices prices = app->prices().prices_now();
        const std::string today = local_today();
        const HistoryInputs in{app->collection().lists.bullion_items, app->collection().lists.sales,
                               app->collection().daily_archive, prices, app->display().currency,
                               app->display().rates, app->display().rates_date, app->display().screen_money(), today};
        return history_table(in);
    }
};

TEST_F(HistoryBackground, TheFiguresMadeOnAnotherThreadAreThoseMadeHereAndAChangeWaitsForThem)
{
    write_file("bullion_collection.json", many_holdings(6000));
    start();
    auto* history = find<HistoryTab>("history_frame");
    find<QTabWidget>("notebook")->setCurrentWidget(history);
    // A delete while the view is being made: it waits for the reader, then shows next.
    ASSERT_TRUE(app->collection().delete_item(0));
    ASSERT_TRUE(wait_until([&] {
        return history->holdings().rows.size() == 6002u && history->holdings().rows[0].cells[0] == "Coin 3";
    })) << history->holdings().rows.size();
    const std::vector<HistoryRow> expected = rows_made_here();
    const TableContents& shown = history->holdings();
    ASSERT_EQ(shown.rows.size(), expected.size());
    for (size_t r = 0; r < expected.size(); ++r)
        ASSERT_EQ(shown.rows[r].cells, expected[r].cells) << r;
    EXPECT_TRUE(history->summary()->text().startsWith(QStringLiteral("Collection total: cost $")));
    app->finish_saves();
}

}  // namespace
}  // namespace velmora::test
