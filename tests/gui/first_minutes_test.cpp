// SPDX-License-Identifier: GPL-3.0-or-later
// What an empty collection and an empty custom item database show, where
// their buttons lead, and History lines that stand out in either theme.
#include <QApplication>
#include <QChart>
#include <QChartView>
#include <QLabel>
#include <QLineSeries>
#include <QPushButton>
#include <QTabWidget>
#include <QTreeView>

#include "app/theme.h"
#include "dialogs/add_item_dialog.h"
#include "gui/app_fixture.h"
#include "present/portfolio_contents.h"
#include "present/history_charts.h"
#include "support/daily_closes.h"
#include "views/chart_renderer.h"
#include "views/history_tab.h"
#include "widgets/readable_colours.h"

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
    EXPECT_EQ(app->collection().lists.bullion_items.size(), 4u);
    EXPECT_FALSE(shown(empty_portfolio()));

    // Gone with the first item, back with the last one's deletion.
    while (!app->collection().lists.bullion_items.empty())
        ASSERT_TRUE(app->collection().delete_item(0));
    EXPECT_TRUE(shown(empty_portfolio()));
    app->undo_redo().undo();
    EXPECT_FALSE(shown(empty_portfolio()));
}

TEST_F(FirstMinutes, AnEmptyCustomItemDatabaseSaysWhatCustomItemsAre)
{
    start();
    auto* empty = find<QWidget>("empty_database");
    ASSERT_NE(empty, nullptr);
    EXPECT_TRUE(shown(empty));
    EXPECT_TRUE(find<QLabel>("empty_database_text")->text().startsWith(QStringLiteral("Custom items are")));
    app->collection().add_custom_item(parse_list(R"([{"name": "Tui", "metal_type": "Gold", "weight": 31.1,
        "purity": 0.9999}])")[0]);
    app->database().refresh_database_display();
    EXPECT_FALSE(shown(empty));
}

// Every line of a History chart stands out from its plot at 3:1 or more, in
// both themes: the gold line of #FFD700 is darkened on white.
TEST_F(FirstMinutes, HistoryLinesStandOutInBothThemes)
{
    start();
    const RecordList none;
    const DailyArchive archive = archive_of({{"GC=F", {{"2026-10-01", 2000.0}, {"2026-12-14", 2300.0}}},
                                             {"SI=F", {{"2026-10-01", 30.0}, {"2026-12-14", 31.0}}},
                                             {"PL=F", {{"2026-10-01", 900.0}, {"2026-12-14", 950.0}}},
                                             {"PA=F", {{"2026-10-01", 1000.0}, {"2026-12-14", 1050.0}}},
                                             {"HG=F", {{"2026-10-01", 4.0}, {"2026-12-14", 4.2}}}});
    const MetalPrices live;
    const ExchangeRates rates{{"USD", 1.0}};
    const std::string usd = "USD", symbol = "$", today = "2026-12-15", kept;
    const HistoryInputs in{none, none, archive, live, usd, rates, kept, symbol, today};
    for (const char* theme : {"Default", "Dark"}) {
        apply_theme(QString::fromLatin1(theme));
        const QColor plot = is_dark(QApplication::palette()) ? QColor(0x2b, 0x2b, 0x2b) : QColor(Qt::white);
        for (const char* view : {"Gold Price", "Silver Price", "Platinum Price", "Palladium Price", "Copper Price"}) {
            std::unique_ptr<QChart> chart(render_chart(describe_history_chart(view, "1 Year", in)));
            const auto lines = chart->series();
            ASSERT_EQ(lines.size(), 1) << view;
            const QColor drawn = static_cast<QLineSeries*>(lines[0])->pen().color();
            EXPECT_GE(contrast_ratio(drawn, plot), 3.0) << theme << " " << view << " " << drawn.name().toStdString();
        }
    }
    apply_theme(QStringLiteral("Default"));
}

// The collection's total stays in view above the History tables, and the
// chart keeps 200 pixels, in a small window and at a scale factor of 2.
TEST_F(FirstMinutes, TheHistoryTotalIsAlwaysInView)
{
    std::string items = "[";
    for (int i = 1; i <= 13; ++i)
        items += std::string(i > 1 ? "," : "") + R"({"id": )" + std::to_string(i) + R"(, "name": "Coin )" +
                 std::to_string(i) + R"(", "metal_type": "Silver", "weight": 31.1, "purity": 0.999,
                   "purchase_price": 40.0, "purchase_currency": "NZD", "purchase_date": "2024-01-15"})";
    write_file("bullion_collection.json", items + "]");
    start();
    root->show();
    auto* tab = find<HistoryTab>("history_frame");
    find<QTabWidget>("notebook")->setCurrentWidget(tab);
    for (const QSize size : {QSize(1000, 700), QSize(960, 600), QSize(1400, 950)}) {
        root->resize(size);
        QCoreApplication::processEvents();
        QLabel* summary = tab->summary();
        EXPECT_TRUE(summary->text().startsWith(QStringLiteral("Collection total: cost $"))) << summary->text().toStdString();
        EXPECT_TRUE(summary->isVisible());
        // Each screen says on which terms it counts.
        EXPECT_TRUE(summary->toolTip().endsWith(QString::fromUtf8(kHistoryTotalsBasis))) << summary->toolTip().toStdString();
        EXPECT_EQ(find<QLabel>("total_purchase_label")->toolTip(), QString::fromUtf8(kPortfolioTotalsBasis));
        const QRect place(summary->mapTo(root.get(), QPoint(0, 0)), summary->size());
        EXPECT_TRUE(root->rect().contains(place)) << size.width() << "x" << size.height();
        EXPECT_GE(summary->height(), summary->fontMetrics().height()) << size.width();
        EXPECT_GE(tab->canvas()->height(), 180) << size.width();  // the chart area keeps 200 with its frame
    }
}

}  // namespace
}  // namespace velmora::test
