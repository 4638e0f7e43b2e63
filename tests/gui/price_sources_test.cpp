// SPDX-License-Identifier: GPL-3.0-or-later
// Where the window's prices come from: the label's tooltip, the stale
// warning, held quotes and the Settings tab's Price Sources.
#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QTreeView>

#include <ctime>

#include "gui/served_app_fixture.h"
#include "files/local_time.h"
#include "records/settings_file.h"
#include "views/price_sources_panel.h"

namespace velmora::test {
namespace {

// The weight is one troy ounce in grams at purity 1.0, so the table shows the ounce price itself
// as the coin's value.
const char* kGoldCoin = R"([
  {"id": 1, "name": "Gold Maple", "metal_type": "Gold", "quantity": 1, "weight": 31.1035, "purity": 1.0,
   "purchase_price": 2500.0, "purchase_currency": "NZD", "date_added": "2024-01-15 10:30:00"}
])";

// Checks what the window says about the origin of its prices. Each test writes its files and sets
// an answer per source before start(), then polls the label, tooltip or status line, which change
// when the worker's result comes in.
class PriceSourcesGui : public ServedAppFixture {
protected:
    void SetUp() override
    {
        ServedAppFixture::SetUp();
        write_file("bullion_collection.json", kGoldCoin);
        // The rate of 1.7 turns 2000 dollars into 3400 NZD. Its source and date are stored with it
        // and come back in the tooltip's rate line.
        write_file("settings.json", R"({"exchange_rates": {"date": "2026-12-15", "source": "ECB reference rate",
            "rates": {"USD": 1.0, "NZD": 1.7, "AUD": 1.52, "EUR": 0.92, "GBP": 0.79}}})");
    }
    QLabel* label(const char* name) const { return find<QLabel>(name); }
    QString status() const { return label("status_line")->text(); }
    bool wait_for_history(size_t size)
    {
        return wait_until([&] { return app->collection().lists.price_history.size() >= size; });
    }
    PriceSourcesPanel* panel() const { return find<PriceSourcesPanel>("price_sources"); }
};

TEST_F(PriceSourcesGui, QuotesServiceDownTheSpotPricesAreRecordedAndTheTooltipSaysWhence)
{
    // Yesterday's closes to measure the spot prices by: a first price needs no second opinion then.
    std::string closes;
    // Only the first pair names its type; the bare braces after it take the same one. The closes
    // lie near the spot answers below, gold at 1990 against 2000, or 0.5 %, so no price is held
    // back as a jump.
    for (const auto& [symbol, close] : {std::pair{"GC=F", "1990.0"}, {"SI=F", "25.1"}, {"PL=F", "905.0"},
                                        {"PA=F", "990.0"}, {"HG=F", "4.05"}})
        closes += std::string(closes.empty() ? "" : ", ") + R"({"symbol": ")" + symbol + R"(", "days": [[")" +
                  add_days(local_today(), -1) + R"(", )" + close + "]]}";
    write_file("daily_prices.json", "[" + closes + "]");
    // "*" fails the quotes service, while the "spot:" entries answer under the metal codes XAU,
    // XAG, XPT, XPD and HG.
    server.set_modes(R"({"*": "fail", "spot:XAU": "spot:2000", "spot:XAG": "spot:25", "spot:XPT": "spot:900",
                         "spot:XPD": "spot:1000", "spot:HG": "spot:4"})");
    start();
    ASSERT_TRUE(wait_for_history(1));
    EXPECT_EQ(app->collection().lists.price_history[0].find("gold_price")->as_real(), 2000 / 1.0 * 1.7);
    // The tooltip is waited for on its own, as a recorded snapshot does not tell that the label
    // has been updated.
    ASSERT_TRUE(wait_until([&] { return !label("prices_label")->toolTip().isEmpty(); }));
    // Silver is 25 dollars times 1.7, or 42.50 NZD; copper in the tooltip is 4 times 1.7, or 6.80.
    EXPECT_TRUE(label("prices_label")->text().startsWith(QStringLiteral("Gold: $3400.00/oz | Silver: $42.50/oz")));
    const QString tip = label("prices_label")->toolTip();
    EXPECT_TRUE(tip.contains(QStringLiteral("Gold 3400.00 NZD/oz — spot price service, "))) << tip.toStdString();
    EXPECT_TRUE(tip.contains(QStringLiteral("Copper 6.80 NZD/lb — spot price service, "))) << tip.toStdString();
    EXPECT_TRUE(tip.contains(QStringLiteral("NZD rate 1.7000 — ECB reference rate of 2026-12-15"))) << tip.toStdString();
    EXPECT_EQ(find<QTreeView>("tree")->model()->index(0, 7).data().toString(), QStringLiteral("$3400.00"));
}

TEST_F(PriceSourcesGui, AllSourcesDownTheLastPricesStandWithTheStaleWarning)
{
    // The extra 30 seconds put the age in the middle of a minute, so the text stays "2 h 0 min"
    // even if the start takes some seconds.
    const std::time_t two_hours_ago = std::time(nullptr) - 2 * 60 * 60 - 30;
    write_file("price_history.json", R"([{"timestamp": ")" + format_local_time(two_hours_ago, kStampPattern) +
                                         R"(", "gold_price": 4000.0, "silver_price": 50.0, "platinum_price": 1500.0,
        "palladium_price": 1200.0, "copper_price": 5.0, "currency": "NZD"}])");
    // Each source needs its own entry to fail with an error: "*" for the quotes, "spot:*" and
    // "ecb:*" for the other two.
    server.set_modes(R"({"*": "fail", "spot:*": "fail", "ecb:*": "fail"})");
    start();
    ASSERT_TRUE(wait_until([&] { return status().contains(QStringLiteral("Prices from")); }));
    struct tm parts {};
    const std::time_t now = std::time(nullptr);
    ::localtime_r(&now, &parts);
    // tm_wday counts from Sunday as 0, so 0 and 6 are the weekend. On those days the note gives
    // the age alone, without the warning sign and the reason.
    const bool weekend = parts.tm_wday == 0 || parts.tm_wday == 6;
    const QString note = weekend ? QStringLiteral("Prices from 2 h 0 min ago")
                                 : QStringLiteral("⚠ Prices from 2 h 0 min ago: no source answered");
    EXPECT_TRUE(status().endsWith(QStringLiteral(" | ") + note)) << status().toStdString();
    EXPECT_TRUE(label("total_current_label")->toolTip().startsWith(note));
    // Valued at the prices that stand, never at nothing.
    EXPECT_EQ(find<QTreeView>("tree")->model()->index(0, 7).data().toString(), QStringLiteral("$4000.00"));
    // The one entry is the one from the file: old prices that stay in use are not recorded again
    // as new.
    EXPECT_EQ(app->collection().lists.price_history.size(), 1u);
}

TEST_F(PriceSourcesGui, AHeldQuoteIsNotRecordedAndTheStatusSaysWhy)
{
    // Gold alone gets a close, 2000. The quote of 4000 is (4000 - 2000) / 2000, or +100.0 %, above
    // it, which is the figure in the status text.
    write_file("daily_prices.json", R"([{"symbol": "GC=F", "days": [[")" + add_days(local_today(), -1) +
                                        R"(", 2000.0]]}])");
    server.set_modes(R"({"GC=F": "ok:4000", "*": "ok:100", "spot:XAU": "notfound"})");  // no second opinion on gold
    start();
    // A snapshot is recorded although gold is held: its price comes from the close, while the
    // other metals go in at their new quotes.
    ASSERT_TRUE(wait_for_history(1));
    const JsonValue& snapshot = app->collection().lists.price_history[0];
    EXPECT_EQ(snapshot.find("gold_price")->as_real(), 2000 / 1.0 * 1.7);  // the close stands
    // Silver has no close in the file to be measured by and is taken as quoted, at 170 NZD.
    EXPECT_EQ(snapshot.find("silver_price")->as_real(), 100 / 1.0 * 1.7);
    ASSERT_TRUE(wait_until([&] { return status().contains(QStringLiteral("held")); }));
    EXPECT_TRUE(status().contains(
        QStringLiteral(" | ⚠ Gold quote held: +100.0 % from yesterday's close, waiting for a second source")))
        << status().toStdString();
    EXPECT_TRUE(label("prices_label")->toolTip().contains(QStringLiteral("Gold 3400.00 NZD/oz — previous price (quote held)")));

    // The count is read from the About box, which last_box() returns as the latest box shown.
    app->maintenance().show_about();
    EXPECT_TRUE(last_box().contains(QStringLiteral("• Price quotes held since start: 1")));
}

TEST_F(PriceSourcesGui, SettingsListsTheSourcesKeepsTheChoiceAndTestsThem)
{
    // Replaces the file from SetUp, stored rates included, with one that turns the spot service
    // off.
    write_file("settings.json", R"({"price_sources": {"spot": false}})");
    server.set_modes(R"({"*": "fail", "spot:XAU": "spot:2000", "ecb:eurofxref-daily.xml": "fail"})");
    start();
    PriceSourcesPanel* sources = panel();
    ASSERT_NE(sources, nullptr);
    // The boxes and state labels share one numbering: 0 is the quotes service, 1 the spot service
    // and 2 the ECB rates.
    EXPECT_TRUE(sources->source_box(0)->isChecked());
    EXPECT_FALSE(sources->source_box(1)->isChecked());
    // Turned off: the cycle does not ask it.
    ASSERT_TRUE(wait_until([&] { return label("prices_label")->text() != QStringLiteral("Loading prices..."); }));
    // Searching backwards from position 0 can match only at the start, so this asks whether the
    // path begins with "/price/". The wait above matters: before the cycle is over, an empty
    // request list would pass.
    for (const auto& request : server.requests())
        EXPECT_EQ(request.path.rfind("/price/", 0), std::string::npos) << request.path;

    sources->source_box(1)->setChecked(true);
    // Read straight from the disk with no finish_saves() before it, so a click on the box must
    // have written the file by the time it returns.
    EXPECT_TRUE(load_settings("settings.json").settings.price_source_enabled("spot"));
    sources->source_box(2)->setChecked(false);
    EXPECT_FALSE(load_settings("settings.json").settings.price_source_enabled("ecb"));

    // The button asks a source that is turned off as well: the ECB rates, switched off just above,
    // still report a failure, and their state line adds that they are off.
    sources->test_button()->click();
    ASSERT_TRUE(wait_until([&] { return status().startsWith(QStringLiteral("Price sources: ")); }));
    EXPECT_TRUE(status().contains(QStringLiteral("quotes service failed: GC=F: HTTP 500 Internal Server Error")));
    // The texts are compared only up to the time taken or the hour, which differ from run to run.
    EXPECT_TRUE(status().contains(QStringLiteral("; spot price service answered in ")));
    EXPECT_TRUE(status().contains(QStringLiteral("; ECB reference rates failed: ECB: HTTP 500")));
    EXPECT_TRUE(sources->state_label(1)->text().startsWith(QStringLiteral("Answered at ")));
    EXPECT_TRUE(sources->state_label(0)->text().startsWith(QStringLiteral("Failed at ")));
    EXPECT_TRUE(sources->state_label(2)->text().endsWith(QStringLiteral(" — turned off")));
}

}  // namespace
}  // namespace velmora::test
