// SPDX-License-Identifier: GPL-3.0-or-later
#include <QChart>
#include <QChartView>
#include <QComboBox>
#include <QGraphicsSimpleTextItem>
#include <QLineSeries>
#include <QLegendMarker>
#include <QPieSeries>
#include <QPushButton>
#include <QSet>
#include <QValueAxis>

#include <cmath>

#include "gui/app_fixture.h"
#include "app/theme.h"
#include "views/charts_tab.h"

namespace velmora::test {
namespace {

// Tests the charts tab through its real button and combo boxes and reads the results off the
// QChart on screen. The fixture starts the app with two holdings and two price snapshots ten
// seconds apart; choose() then triggers a redraw, and chart() and texts() report what is there
// afterwards. Tests that need odd data change the app's collection in place and trigger another
// redraw.
class ChartsTabTest : public AppFixture {
protected:
    void SetUp() override
    {
        write_file("bullion_collection.json", R"([
          {"id": 1, "name": "g", "metal_type": "Gold", "weight": 31.1, "purity": 1.0, "purchase_price": 1.0},
          {"id": 2, "name": "p", "metal_type": "Platinum", "weight": 31.1, "purity": 1.0, "purchase_price": 1.0}])");
        write_file("price_history.json", R"([
          {"timestamp": "2024-01-01 10:00:00", "gold_price": 3000.0, "silver_price": 40.0, "currency": "NZD"},
          {"timestamp": "2024-01-01 10:00:10", "gold_price": 3010.0, "silver_price": 41.0, "currency": "NZD"}])");
        start();
        // Available only after start(). The fixture only borrows this pointer and does not delete
        // it.
        tab = app->charts().tab();
    }
    // Looked up on each call because a redraw can replace the chart. Null means the area has no
    // canvas, which the damaged history test relies on.
    QChart* chart() const { return tab->canvas() ? tab->canvas()->chart() : nullptr; }
    QStringList texts() const
    {
        QStringList out;
        // Looks at direct children only, so text nested deeper in the chart is not collected. The
        // chart must exist here.
        for (QGraphicsItem* item : chart()->childItems()) {
            if (auto* t = dynamic_cast<QGraphicsSimpleTextItem*>(item))
                out << t->text();
        }
        return out;
    }
    void choose(const char* selector, const QString& entry)
    {
        auto* combo = find<QComboBox>(selector);
        combo->setCurrentText(entry);
        // Qt sends activated only when a user picks an entry, not for setCurrentText(), so it is
        // sent by hand. This also lets a test pick the entry that is already current.
        Q_EMIT combo->activated(combo->currentIndex());
    }

    ChartsTab* tab = nullptr;
};

TEST_F(ChartsTabTest, PlaceholderUntilAsked)
{
    ASSERT_NE(chart(), nullptr);
    EXPECT_EQ(texts(), QStringList{QStringLiteral("Click \"Update Chart\" to generate chart")});
    EXPECT_EQ(chart()->backgroundBrush().color(), QColor(QStringLiteral("#f0f0f0")));
    EXPECT_EQ(tab->chart_type(), QStringLiteral("Portfolio Value"));
    EXPECT_EQ(tab->time_period(), QStringLiteral("30 Days"));

    app->refresh_display();
    app->collection().lists.price_history.clear();  // nothing but a trigger redraws
    EXPECT_EQ(texts(), QStringList{QStringLiteral("Click \"Update Chart\" to generate chart")});
}

TEST_F(ChartsTabTest, EveryTriggerReplacesTheChart)
{
    find<QPushButton>("update_chart_button")->click();
    QChart* first = chart();
    ASSERT_NE(first, nullptr);
    // No daily closes yet: the snapshots, and the subtitle says so.
    EXPECT_TRUE(first->title().startsWith(QStringLiteral("Portfolio Value Over Time (NZD)<br>"))) << first->title().toStdString();
    EXPECT_TRUE(first->title().contains(QStringLiteral("last 2 price updates (daily prices not yet fetched)")));
    ASSERT_EQ(first->series().size(), 2);
    auto* value = qobject_cast<QLineSeries*>(first->series()[0]);
    ASSERT_NE(value, nullptr);
    // One point for each of the two snapshots.
    EXPECT_EQ(value->count(), 2);
    EXPECT_TRUE(value->pointsVisible());

    choose("chart_type", QStringLiteral("Portfolio Value"));  // the entry already shown
    // A redraw makes a new chart instead of changing the old one. From here on, first is only
    // compared and must not be dereferenced.
    EXPECT_NE(chart(), first);

    choose("chart_type", QStringLiteral("Portfolio Allocation"));
    // value(0) gives null for an empty list, so a chart without series fails the next assertion
    // instead of crashing.
    auto* pie = qobject_cast<QPieSeries*>(chart()->series().value(0));
    ASSERT_NE(pie, nullptr);
    ASSERT_EQ(pie->count(), 2);
    EXPECT_EQ(pie->slices()[0]->color(), QColor(QStringLiteral("#FFD700")));
    EXPECT_EQ(pie->slices()[1]->color(), QColor(QStringLiteral("#E5E4E2")));
    EXPECT_EQ(pie->pieStartAngle(), 0);

    choose("chart_type", QStringLiteral("Gold Price"));
    choose("time_period", QStringLiteral("7 Days"));
    EXPECT_TRUE(chart()->title().startsWith(QStringLiteral("Gold Price History (NZD)<br>")));
}

TEST_F(ChartsTabTest, ThemeChangeRedrawsTheSameContentsInTheNewTheme)
{
    struct Case {
        const char* theme;
        QChart::ChartTheme chart_theme;
    };
    // The first pass covers the placeholder, the second a chart asked for with the button.
    for (bool drawn : {false, true}) {
        if (drawn)
            find<QPushButton>("update_chart_button")->click();
        // Captured before any theme change, as the expected contents for all three themes.
        const QString title = chart()->title();
        const QStringList shown = texts();
        app->collection().lists.price_history.clear();  // a redraw for the theme keeps what was drawn
        for (const Case& c : {Case{"Dark", QChart::ChartThemeDark}, Case{"Light", QChart::ChartThemeLight},
                              Case{"Default", QChart::ChartThemeLight}}) {
            apply_theme(QString::fromLatin1(c.theme));
            // Lets events queued by the theme change run before the chart is read again.
            QCoreApplication::processEvents();
            ASSERT_NE(chart(), nullptr) << c.theme;
            EXPECT_EQ(chart()->theme(), c.chart_theme) << c.theme;
            EXPECT_EQ(chart()->title(), title) << c.theme;
            EXPECT_EQ(texts(), shown) << c.theme;
        }
    }
}

TEST_F(ChartsTabTest, DamagedHistoryLeavesTheAreaEmpty)
{
    // One snapshot of the two loses its gold price; that is enough to leave no chart at all.
    app->collection().lists.price_history[1].remove("gold_price");
    ::testing::internal::CaptureStdout();
    choose("chart_type", QStringLiteral("Gold Price"));
    // Ends the capture as well as returning the text, so it comes before the expectations.
    const std::string printed = ::testing::internal::GetCapturedStdout();
    EXPECT_EQ(chart(), nullptr);
    EXPECT_NE(printed.find("Could not draw the chart: a price snapshot has no gold_price"), std::string::npos);
    // With the price back, choosing the same entry again must draw, so one failure does not block
    // later charts.
    app->collection().lists.price_history[1].set("gold_price", JsonValue::real(3010.0));
    choose("chart_type", QStringLiteral("Gold Price"));
    EXPECT_NE(chart(), nullptr);
}

TEST_F(ChartsTabTest, ComparisonReadsAtAGlance)
{
    choose("chart_type", QStringLiteral("Metal Comparison"));
    ASSERT_NE(chart(), nullptr);
    auto* axis = qobject_cast<QValueAxis*>(chart()->axes(Qt::Vertical).value(0));
    ASSERT_NE(axis, nullptr);
    EXPECT_GE(axis->min(), 0.0);  // no price is negative: neither is the axis
    // Round ticks: the step between ticks is 1, 2 or 5 times a power of ten,
    // and the ends lie on steps.
    const double step = (axis->max() - axis->min()) / (axis->tickCount() - 1);
    // Scales the step to between 1 and 10. For an axis from 0 to 2500 with 6 ticks, the step is
    // 2500 / 5 = 500, its power of ten is 100 and the mantissa is 5. A step of 250 gives 2.5,
    // which passes too.
    const double mantissa = step / std::pow(10.0, std::floor(std::log10(step)));
    EXPECT_TRUE(std::abs(mantissa - 1) < 1e-9 || std::abs(mantissa - 2) < 1e-9 || std::abs(mantissa - 2.5) < 1e-9 ||
                std::abs(mantissa - 5) < 1e-9)
        << step;
    // remainder() measures the distance to the nearest multiple, so a minimum a hair below a step
    // counts as close. The maximum lies a whole number of steps higher, so it needs no check of
    // its own.
    EXPECT_NEAR(std::remainder(axis->min(), step), 0.0, 1e-6 * step);

    // Equal colours collapse into one entry, so the sizes match at the end only if no two series
    // share a colour.
    QSet<QRgb> colours;
    for (QAbstractSeries* series : chart()->series()) {
        auto* line = qobject_cast<QLineSeries*>(series);
        ASSERT_NE(line, nullptr);
        colours.insert(line->pen().color().rgb());
        if (line->pointsVisible()) {
            // At 96 pixels and 72 points to the inch, 3 points are 4 pixels.
            EXPECT_NEAR(line->markerSize(), 3.0 * 96 / 72, 0.01);  // 3 points
        }
    }
    EXPECT_EQ(colours.size(), chart()->series().size());  // every metal its own colour
}

TEST_F(ChartsTabTest, ThinSlicesAreNamedInTheLegendNotOnTopOfEachOther)
{
    // Gold and platinum, a copper sliver and a small collectible.
    for (JsonValue& item : parse_list(R"([{"id": 3, "name": "c", "metal_type": "Copper", "weight": 1.0,
        "purity": 1.0, "purchase_price": 1.0}, {"id": 4, "name": "m", "metal_type": "Collectible", "weight": 1.0,
        "purity": 1.0, "purchase_price": 100.0}])"))
        app->collection().lists.bullion_items.push_back(std::move(item));
    root->show();
    choose("chart_type", QStringLiteral("Portfolio Allocation"));
    QCoreApplication::processEvents();
    auto* pie = qobject_cast<QPieSeries*>(chart()->series().value(0));
    ASSERT_NE(pie, nullptr);
    ASSERT_EQ(pie->count(), 4);
    const QList<QLegendMarker*> markers = chart()->legend()->markers(pie);
    // The loop pairs slice i with marker i, so the counts must match first.
    ASSERT_EQ(markers.size(), pie->count());
    for (int i = 0; i < pie->count(); ++i) {
        // percentage() is a fraction of 1, so the limit is 8%. A slice of 0.05 has only its legend
        // marker, one of 0.40 only its own label.
        const bool thin = pie->slices()[i]->percentage() < 0.08;
        EXPECT_EQ(pie->slices()[i]->isLabelVisible(), !thin) << pie->slices()[i]->label().toStdString();
        EXPECT_EQ(markers[i]->isVisible(), thin) << pie->slices()[i]->label().toStdString();
    }
    EXPECT_TRUE(chart()->legend()->isVisible());
    // The loop would also pass if no slice were thin; this makes sure that at least one is.
    EXPECT_FALSE(pie->slices()[2]->isLabelVisible());  // the copper sliver
}

TEST_F(ChartsTabTest, AnItemWorthNoFiniteAmountIsLeftOutAndSaidSo)
{
    // An infinite weight stands in for a typing error and makes the item's value infinite as well.
    app->collection().lists.bullion_items.push_back(parse_list(R"([{"id": 3, "name": "typo", "metal_type": "Gold", "weight": Infinity,
        "purity": 1.0, "purchase_price": 1.0}])")[0]);
    find<QPushButton>("update_chart_button")->click();
    ASSERT_NE(chart(), nullptr);
    EXPECT_TRUE(chart()->title().contains(QStringLiteral("1 item left out: its value is not a finite number")))
        << chart()->title().toStdString();
    auto* line = qobject_cast<QLineSeries*>(chart()->series().value(0));
    ASSERT_NE(line, nullptr);
    // Only the item is left out: both snapshots keep their points.
    EXPECT_EQ(line->count(), 2);
    auto* axis = qobject_cast<QValueAxis*>(chart()->axes(Qt::Vertical).value(0));
    ASSERT_NE(axis, nullptr);
    // The other two coins' worth, not an empty 0 to 1 axis.
    EXPECT_GT(axis->max(), 1000.0);
    EXPECT_TRUE(std::isfinite(axis->min()));
    // Renders the tab to an image that is thrown away, so the painting code also runs on this
    // chart.
    tab->grab();
}

}  // namespace
}  // namespace velmora::test
