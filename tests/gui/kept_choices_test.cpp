// SPDX-License-Identifier: GPL-3.0-or-later
// The display currency and theme of the last run: kept only when asked.
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPalette>
#include <QTreeView>

#include "app/theme.h"
#include "gui/app_fixture.h"
#include "records/settings_file.h"
#include "views/portfolio_tab.h"
#include "views/settings_tab.h"
#include "present/portfolio_contents.h"

namespace velmora::test {
namespace {

// Sets the display currency, the theme and the coin valuation through their widgets, then ends the
// application and starts it again to see what came back. The helpers pick a combo entry and emit
// its signal as a user's choice would. restart() sets the theme to Default between the two runs,
// so a dark theme seen afterwards must come from what was stored. A test writes its data files
// first and then calls start() itself; the price label test stays within one run.
class KeptChoices : public AppFixture {
protected:
    void TearDown() override
    {
        AppFixture::TearDown();
        // The palette belongs to the whole QApplication, so a Dark choice left by one test would
        // still be there in the next.
        apply_theme(QStringLiteral("Default"));
    }
    void choose_currency(const QString& code)
    {
        auto* combo = find<QComboBox>("currency_var");
        combo->setCurrentText(code);
        // setCurrentText() does not emit activated(), which Qt keeps for a choice made by the
        // user; a handler connected to it would not run without this line.
        Q_EMIT combo->activated(combo->currentIndex());
    }
    void choose_theme(const QString& theme)
    {
        auto* combo = find<QComboBox>("theme_var");
        combo->setCurrentText(theme);
        Q_EMIT combo->activated(combo->currentIndex());
    }
    void restart()
    {
        app.reset();
        root.reset();
        apply_theme(QStringLiteral("Default"));
        start();
    }
};

TEST_F(KeptChoices, CurrencyAndThemeComeBackOnlyWhenTheBoxIsTicked)
{
    start();
    EXPECT_FALSE(find<QCheckBox>("keep_choices")->isChecked());
    choose_currency(QStringLiteral("USD"));
    choose_theme(QStringLiteral("Dark"));
    restart();
    EXPECT_EQ(app->display().currency, "NZD");  // off: as every start
    EXPECT_EQ(find<QComboBox>("theme_var")->currentText(), QStringLiteral("Default"));

    find<QCheckBox>("keep_choices")->setChecked(true);
    choose_currency(QStringLiteral("GBP"));
    choose_theme(QStringLiteral("Dark"));
    // Read from disk without waiting, so the choices must be in the file by the time the signals
    // above return.
    const Settings kept = load_settings("settings.json").settings;
    EXPECT_TRUE(kept.keep_choices());
    EXPECT_EQ(kept.kept_currency(), "GBP");
    EXPECT_EQ(kept.kept_theme(), "Dark");
    restart();
    EXPECT_EQ(app->display().currency, "GBP");
    EXPECT_EQ(find<QComboBox>("currency_var")->currentText(), QStringLiteral("GBP"));
    EXPECT_EQ(find<QComboBox>("theme_var")->currentText(), QStringLiteral("Dark"));
    EXPECT_LT(QApplication::palette().color(QPalette::Window).lightness(), 100);

    // GBP was stored during the run before, so NZD after this restart shows that unticking also
    // drops a choice already kept.
    find<QCheckBox>("keep_choices")->setChecked(false);
    restart();
    EXPECT_EQ(app->display().currency, "NZD");
}

TEST_F(KeptChoices, ASwitchRedrawsThePriceLabelAtOnce)
{
    start();
    PriceResult shown;
    shown.currency = "NZD";
    shown.record = true;
    for (Number& price : shown.prices)
        price = Number::of_real(165.0);
    app->prices().on_price_result(shown);
    EXPECT_TRUE(find<QLabel>("prices_label")->text().startsWith(QStringLiteral("Gold: $165.00/oz")));
    // At the built-in rate of 1.65 NZD to the US dollar, 165.00 NZD becomes 100.00 USD.
    choose_currency(QStringLiteral("USD"));
    const QString label = find<QLabel>("prices_label")->text();
    EXPECT_TRUE(label.startsWith(QStringLiteral("Gold: $100.00/oz"))) << label.toStdString();
    EXPECT_TRUE(label.contains(QStringLiteral("| Currency: USD |"))) << label.toStdString();
}

}  // namespace
}  // namespace velmora::test

namespace velmora::test {
namespace {

// "Value graded coins at their market value": a graded gold coin is worth its
// gold until the box is ticked, then its market value, marked, and the choice
// is kept for the next start.
TEST_F(KeptChoices, GradedCoinsAtTheirMarketValueWhenTicked)
{
    write_file("bullion_collection.json", R"([{"id": 1, "name": "Eagle MS-70", "metal_type": "Gold", "quantity": 1,
        "weight": 31.1035, "purity": 1.0, "purchase_price": 2500.0, "purchase_currency": "NZD",
        "date_added": "2024-01-15 10:30:00", "numismatic_value": 9000.0, "numismatic_currency": "NZD"}])");
    start();
    auto* tree = find<QTreeView>("tree");
    // 31.1035 g at purity 1.0 is one troy ounce, so this cell shows the price of a single ounce.
    const QModelIndex value = tree->model()->index(0, ColumnCurrent);
    EXPECT_EQ(value.data().toString(), QStringLiteral("$3217.50"));  // the fallback gold price, in NZD
    auto* box = find<QCheckBox>("value_at_market");
    EXPECT_FALSE(box->isChecked());
    box->setChecked(true);
    // A new index is taken because a model reset would leave the earlier one invalid.
    EXPECT_EQ(tree->model()->index(0, ColumnCurrent).data().toString(), QStringLiteral("$9000.00"));
    EXPECT_EQ(tree->model()->index(0, ColumnCurrent).data(Qt::ToolTipRole).toString(),
              QString::fromUtf8(kAtMarketNote));
    EXPECT_TRUE(load_settings("settings.json").settings.value_at_market());
    restart();
    EXPECT_TRUE(find<QCheckBox>("value_at_market")->isChecked());
    EXPECT_EQ(find<QTreeView>("tree")->model()->index(0, ColumnCurrent).data().toString(), QStringLiteral("$9000.00"));
}

}  // namespace
}  // namespace velmora::test
