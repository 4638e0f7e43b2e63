// SPDX-License-Identifier: GPL-3.0-or-later
// Every coloured text keeps the colours of the light themes there and is
// readable (WCAG contrast of at least 4.5:1) in the dark one.
#include <QApplication>
#include <QLabel>
#include <QTreeView>

#include "app/theme.h"
#include "widgets/dialog_support.h"
#include "gui/app_fixture.h"
#include "prices/price_fetch.h"
#include "present/portfolio_contents.h"
#include "widgets/readable_colours.h"

namespace velmora::test {
namespace {

// Checks text colours against their backgrounds, first for the colour function alone and then in
// the running window under each theme. The three holdings give the table a gain, a loss and an
// incomplete row, while offline prices add a coloured price label to the totals. The window test
// switches theme within one running application, so it also shows that colours are recomputed on a
// change and not fixed at start.
const char* kGainAndLoss = R"([
  {"id": 1, "name": "Cheap Gold", "metal_type": "Gold", "weight": 31.1, "purity": 1.0, "purchase_price": 1.0},
  {"id": 2, "name": "Dear Silver", "metal_type": "Silver", "weight": 1.0, "purity": 1.0, "purchase_price": 9999.0},
  {"id": 3, "name": "Broken"}
])";

TEST(ReadableColours, TintsKeepTheHueAndReachTheContrast)
{
    const QColor dark(0x2b, 0x2b, 0x2b);
    // These colours already reach the contrast on white, so they must come back unchanged there;
    // on the dark grey they have to be lightened.
    for (const char* name : {"blue", "green", "red", "#B8860B", "#696969", "#A65200", "#B22222", "#008000"}) {
        const QColor colour(QString::fromLatin1(name));
        EXPECT_EQ(readable_on(colour, Qt::white), colour) << name;
        const QColor tint = readable_on(colour, dark);
        EXPECT_GE(contrast_ratio(tint, dark), kMinimumContrast) << name;
        // A pure grey such as #696969 has no hue and reports -1, so there is nothing to compare.
        // The tolerance of 2 allows for rounding in the colour channels.
        if (colour.hslHue() >= 0) {
            EXPECT_NEAR(tint.hslHue(), colour.hslHue(), 2) << name;
        }
    }
    // The two ends of the luminance scale: (1 + 0.05) / (0 + 0.05) = 21.
    EXPECT_NEAR(contrast_ratio(Qt::black, Qt::white), 21.0, 1e-9);
    // A grey just short of 4.5, which would expose a small error in the luminance formula.
    EXPECT_NEAR(contrast_ratio(QColor(0x77, 0x77, 0x77), Qt::white), 4.48, 0.01);
}

class ThemeContrast : public AppFixture {
protected:
    // The theme belongs to the whole application object, so it is reset here or it would carry
    // over into later tests in the same process.
    void TearDown() override
    {
        apply_theme(QStringLiteral("Default"));
        AppFixture::TearDown();
    }
};

TEST_F(ThemeContrast, EveryColouredTextInAllThreeThemes)
{
    write_file("bullion_collection.json", kGainAndLoss);
    start();
    root->show();
    // Offline prices give the price label its warning colour as well.
    app->prices().on_price_result(fallback_result("NZD", app->display().rates));
    auto* tree = find<QTreeView>("tree");

    // Dark comes last, after both light themes, so its colours must replace ones already applied.
    for (const char* theme : {"Default", "Light", "Dark"}) {
        apply_theme(QString::fromLatin1(theme));
        QCoreApplication::processEvents();  // the new palette reaches the widgets through the event loop
        const bool dark = QStringLiteral("Dark") == QString::fromLatin1(theme);
        int coloured = 0;
        for (QLabel* label : root->findChildren<QLabel*>()) {
            // The property holds the colour given for the light themes and marks the label as
            // coloured. Labels without it are passed over.
            const QVariant given = label->property(kTextColourProperty);
            if (!given.isValid())
                continue;
            ++coloured;
            const QColor shown = label->palette().color(QPalette::WindowText);
            const QColor background = label->palette().color(QPalette::Window);
            if (dark) {
                EXPECT_GE(contrast_ratio(shown, background), kMinimumContrast) << theme << ": " << label->text().toStdString();
                // Also on the lighter panels of the tab pages.
                EXPECT_GE(contrast_ratio(shown, lightest_background()), kMinimumContrast)
                    << theme << ": " << label->text().toStdString();
            } else {
                EXPECT_EQ(shown, given.value<QColor>()) << theme << ": " << label->text().toStdString();
            }
        }
        // Without this count the loop would also pass if no label carried the property.
        EXPECT_EQ(coloured, 6) << theme;  // five totals and the price label
        if (dark) {
            // The status line's frame: its light edge stands out at 3:1, without the glare of white.
            const QColor edge = QApplication::palette().color(QPalette::Light);
            EXPECT_GE(contrast_ratio(edge, lightest_background()), 3.0);
            EXPECT_NE(edge, QColor(Qt::white));
        }

        // Table cells are painted on Base, not on the Window colour behind the labels.
        const QColor base = QApplication::palette().color(QPalette::Base);
        // The gold was bought for 1.0 and is worth far more; one gram of silver bought for 9999 is
        // worth far less. The third row lacks its metal and weight.
        const QColor gain = tree->model()->index(0, ColumnGain).data(Qt::ForegroundRole).value<QColor>();
        const QColor loss = tree->model()->index(1, ColumnGain).data(Qt::ForegroundRole).value<QColor>();
        const QColor incomplete = tree->model()->index(2, ColumnName).data(Qt::ForegroundRole).value<QColor>();
        // Comparing channels holds for the light colours and for their dark tints alike, whose
        // exact values are not fixed here.
        EXPECT_GT(gain.green(), gain.red()) << theme;
        EXPECT_GT(loss.red(), loss.green()) << theme;
        for (const QColor& colour : {gain, loss, incomplete}) {
            if (dark) {
                EXPECT_GE(contrast_ratio(colour, base), kMinimumContrast) << theme;
            }
        }
        if (!dark) {
            EXPECT_EQ(gain, QColor(0x00, 0x80, 0x00));
            EXPECT_EQ(incomplete, QColor(QStringLiteral("#B22222")));
        }
    }
}

}  // namespace
}  // namespace velmora::test
