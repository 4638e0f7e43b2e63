// SPDX-License-Identifier: GPL-3.0-or-later
#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QTreeView>

#include <filesystem>
#include <set>

#include "gui/served_app_fixture.h"
#include "prices/price_sources.h"
#include "widgets/dialog_support.h"
#include "files/local_time.h"
#include "views/portfolio_tab.h"

namespace velmora::test {
namespace {

namespace fs = std::filesystem;

// One coin of 31.1035 grams at purity 1.0 is one troy ounce, so its value in the table equals the
// ounce price: gold at 3400 NZD shows as $3400.00.
const char* kGoldCoin = R"([
  {"id": 1, "name": "Gold Maple", "metal_type": "Gold", "quantity": 1, "weight": 31.1035, "purity": 1.0,
   "purchase_price": 2500.0, "purchase_currency": "NZD", "date_added": "2024-01-15 10:30:00"}
])";

// The "*" entry answers for symbols without an entry of their own. At the settings' rate of 1.65,
// 100 dollars is recorded as 165.0 NZD.
const char* kAllAt100 = R"({"*": "ok:100"})";

// Runs whole price cycles against the test server. A test sets the server's modes, calls start(),
// which sets off the first cycle, and then polls: the fetch runs in a worker, so its result
// reaches the history and the label some time after start() returns.
class PriceCycle : public ServedAppFixture {
protected:
    void SetUp() override
    {
        // The base set-up goes first, then the files, and start() is left to the test. The
        // application reads the files as it starts, so a test can still replace or remove one
        // before that.
        ServedAppFixture::SetUp();
        write_file("bullion_collection.json", kGoldCoin);
        // Rates fetched on an earlier day, the built-in table's values: the
        // cycles ask for prices only.
        write_file("settings.json", R"({"exchange_rates": {"date": "2026-12-01",
            "rates": {"USD": 1.0, "NZD": 1.65, "AUD": 1.52, "EUR": 0.92, "GBP": 0.79}}})");
    }

    QString prices_label() const { return find<QLabel>("prices_label")->text(); }
    QString gold_value() const
    {
        // Row 0 is the single coin and column 7 its current value as shown text, "$3300.00" for an
        // ounce at 3300 NZD.
        return find<QTreeView>("tree")->model()->index(0, 7).data().toString();
    }
    // The test is "at least", so a further snapshot does not make the wait fail; a test that cares
    // about the exact number checks the size afterwards. It gives false when time runs out, hence
    // the ASSERT_TRUE around it before a snapshot is read.
    bool wait_for_history(size_t size) { return wait_until([&] { return app->collection().lists.price_history.size() >= size; }); }
    // True once the starting text is gone, whether live prices or fallbacks replaced it. That
    // makes it the wait for a first cycle that fails, where no snapshot is ever recorded to wait
    // for.
    bool wait_for_label() { return wait_until([&] { return prices_label() != QStringLiteral("Loading prices..."); }); }
};

// A new folder has no fetched rate: the first cycle fetches the rates before
// it records, so its snapshot is at NZD 1.7 per dollar, not the built-in 1.65.
TEST_F(PriceCycle, FirstCycleFetchesRatesThenRecordsSavesAndRevalues)
{
    fs::remove("settings.json");
    // Gold has its own answer, the other metals fall to "*", and the "=X" symbols are the currency
    // rates. The built-in 1.65 would give gold at 3300, so an expected 3400 proves that the
    // fetched 1.7 was used.
    server.set_modes(R"({"GC=F": "ok:2000", "NZD=X": "ok:1.7", "AUD=X": "ok:1.5", "EUR=X": "ok:0.9",
                         "GBP=X": "ok:0.8", "*": "ok:100"})");
    start();
    ASSERT_TRUE(wait_for_history(1));
    ASSERT_TRUE(wait_for_label());

    const JsonValue& snapshot = app->collection().lists.price_history.at(0);
    // EXPECT_EQ compares doubles exactly, so the expected price is computed as dollars divided by
    // the dollar rate 1.0, then multiplied by 1.7, which is 3400.
    EXPECT_EQ(snapshot.find("gold_price")->as_real(), 2000 / 1.0 * 1.7);
    EXPECT_EQ(snapshot.find("currency")->as_text(), "NZD");
    // Saves may still be pending when the label changes; they are finished before the file is
    // looked for.
    app->finish_saves();
    EXPECT_TRUE(fs::exists("price_history.json"));
    EXPECT_TRUE(prices_label().startsWith(QStringLiteral("Gold: $3400.00/oz | Silver: $170.00/oz")));
    EXPECT_TRUE(prices_label().contains(QStringLiteral("| Currency: NZD | Last update: ")));
    EXPECT_EQ(gold_value(), QStringLiteral("$3400.00"));
    EXPECT_TRUE(find<QLabel>("status_line")->text().startsWith(QStringLiteral("Total Value: $3400.00")));
    // The rates are kept with their day, and the next cycles ask for prices only.
    EXPECT_NE(read_file("settings.json").find("\"NZD\": 1.7"), std::string::npos) << read_file("settings.json");
    // Forgets the first cycle's requests, rates included, so that the checks below see the second
    // cycle alone.
    server.clear_requests();
    app->prices().refresh_prices();
    ASSERT_TRUE(wait_for_history(2));
    for (const auto& request : server.requests()) {
        // "%3D" is the URL-encoded "=", so a rate symbol is recognised in either spelling.
        EXPECT_EQ(request.path.find("%3DX"), std::string::npos) << request.path;
        EXPECT_EQ(request.path.find("=X"), std::string::npos) << request.path;
    }
    // One request for each of the five metals on the label.
    EXPECT_EQ(server.requests().size(), 5u);
}

TEST_F(PriceCycle, FailureShowsConvertedFallbacksAndRecordsNothing)
{
    // "*" does not reach the spot service, which answers 404 where it has no "spot:" entry. Both
    // sources therefore fail, with different errors in the printed line.
    server.set_modes(R"({"*": "fail"})");
    ::testing::internal::CaptureStdout();
    start();
    const bool shown = wait_for_label();
    // The capture ends before the ASSERT below. A failed ASSERT leaves the test at once, and a
    // capture still open would break the next test that starts one.
    const std::string printed = ::testing::internal::GetCapturedStdout();
    ASSERT_TRUE(shown);
    EXPECT_EQ(printed, "Error getting prices: GC=F: HTTP 500 Internal Server Error; XAU (spot): HTTP 404 Not Found\n");
    // The fallbacks are dollar prices converted at 1.65: gold 1950 gives 3217.50, silver 23 gives
    // 37.95 and copper 3.80 gives 6.27.
    EXPECT_TRUE(prices_label().startsWith(
        QStringLiteral("Gold: $3217.50/oz | Silver: $37.95/oz | Platinum: $1567.50/oz | Palladium: $1815.00/oz | "
                       "Copper: $6.27/lb | Currency: NZD | Last update: ")));
    EXPECT_TRUE(app->collection().lists.price_history.empty());
    // Without this a wrongly queued save could still be on its way, and the checks for missing
    // files would pass too early.
    app->finish_saves();
    EXPECT_FALSE(fs::exists("price_history.json"));
    EXPECT_FALSE(fs::exists("custom_items.json"));
}

TEST_F(PriceCycle, FallbackPricesAreNeverShownAsLive)
{
    // The newest recorded prices are an hour old when the service fails.
    const std::time_t hour_ago = std::time(nullptr) - 3600;
    write_file("price_history.json", R"([{"timestamp": ")" + format_local_time(hour_ago, kStampPattern) +
                                         R"(", "gold_price": 4000.0, "silver_price": 50.0, "currency": "NZD"}])");
    server.set_modes(R"({"*": "fail"})");
    ::testing::internal::CaptureStdout();
    start();
    const bool shown = wait_for_label();
    ::testing::internal::GetCapturedStdout();
    ASSERT_TRUE(shown);
    auto* label = find<QLabel>("prices_label");
    EXPECT_TRUE(prices_label().endsWith(QStringLiteral(" | Offline: fallback prices | Prices from ") +
                                        QString::fromStdString(format_local_time(hour_ago, "%H:%M"))))
        << prices_label().toStdString();
    EXPECT_EQ(label->palette().color(QPalette::WindowText), QColor(QString::fromLatin1(kWarningColour)));

    // Live prices again: the text of the label is the plain one, in the usual colour.
    server.set_modes(kAllAt100);
    find<QPushButton>("refresh_now_button")->click();
    // One snapshot came from the file and the failed cycle added none, so the second is the live
    // one.
    ASSERT_TRUE(wait_for_history(2));
    ASSERT_TRUE(wait_until([&] { return !prices_label().contains(QStringLiteral("Offline")); }));
    EXPECT_TRUE(prices_label().contains(QStringLiteral("| Currency: NZD | Last update: "))) << prices_label().toStdString();
    EXPECT_NE(label->palette().color(QPalette::WindowText), QColor(QString::fromLatin1(kWarningColour)));
}

TEST_F(PriceCycle, HistoryKeepsTheNewestHundred)
{
    std::string history = "[";
    for (int i = 0; i < 100; ++i) {
        // Gold runs from 0.5 to 99.5, a different price in each entry, so the price at the front
        // tells which entries were dropped.
        history += std::string(i ? "," : "") + R"({"timestamp": "2024-01-01 00:00:00", "gold_price": )" +
                   std::to_string(i) + R"(.5, "silver_price": 1.0, "currency": "NZD"})";
    }
    write_file("price_history.json", history + "]");
    server.set_modes(kAllAt100);
    start();
    // The size is 100 before and after the cycle, so it cannot show that the cycle is done. The
    // new last price can: 100 dollars at 1.65 is 165. The oldest entry, 0.5, then makes room and
    // 1.5 is in front.
    ASSERT_TRUE(wait_until([&] { return app->collection().lists.price_history.back().find("gold_price")->as_real() == 165.0; }));
    ASSERT_EQ(app->collection().lists.price_history.size(), 100u);
    EXPECT_EQ(app->collection().lists.price_history.front().find("gold_price")->as_real(), 1.5);
}

TEST_F(PriceCycle, TwoQuickRefreshesRecordTwoSnapshots)
{
    server.set_modes(kAllAt100);
    start();
    ASSERT_TRUE(wait_for_history(1));
    auto* button = find<QPushButton>("refresh_now_button");
    button->click();
    EXPECT_EQ(find<QLabel>("status_line")->text(), QStringLiteral("Refreshing live prices..."));
    button->click();
    ASSERT_TRUE(wait_for_history(3));
    // Lets a fourth result, if one were queued, arrive before the exact count of three: one from
    // start() and one from each click.
    QCoreApplication::processEvents();
    EXPECT_EQ(app->collection().lists.price_history.size(), 3u);
}

TEST_F(PriceCycle, WorkersKeepTheCurrencyTheyStartedWith)
{
    server.set_modes(R"({"*": "slow:0.2", "spot:*": "slow:0.2"})");  // both sources answer 100
    start();  // the first worker asks in NZD
    auto* currency = find<QComboBox>("currency_var");
    currency->setCurrentIndex(currency->findText(QStringLiteral("USD")));
    // QComboBox emits activated for a user's choice and not for setCurrentIndex, so the test emits
    // it itself.
    Q_EMIT currency->activated(currency->currentIndex());
    app->prices().refresh_prices();  // the second in USD
    ASSERT_TRUE(wait_until([&] { return app->collection().lists.price_history.size() >= 2; }, 20000));
    // The two workers may finish in either order, so the codes are gathered in a set. The price
    // must fit the code in its own snapshot: 100 for USD, 165 for NZD.
    std::set<std::string> codes;
    for (const JsonValue& snapshot : app->collection().lists.price_history) {
        codes.emplace(snapshot.find("currency")->as_text());
        const double gold = snapshot.find("gold_price")->as_real();
        EXPECT_EQ(gold, snapshot.find("currency")->as_text() == "USD" ? 100.0 : 100 / 1.0 * 1.65);
    }
    EXPECT_EQ(codes, (std::set<std::string>{"NZD", "USD"}));
}

TEST_F(PriceCycle, FailureAfterSuccessKeepsTheTableAtTheRecordedPrices)
{
    server.set_modes(R"({"GC=F": "ok:2000", "*": "ok:100"})");
    start();
    ASSERT_TRUE(wait_for_history(1));
    ASSERT_TRUE(wait_until([&] { return gold_value() == QStringLiteral("$3300.00"); }));

    // The spot answers of the first cycle are kept 30 seconds: that source is turned off too.
    server.set_modes(R"({"*": "garbage"})");
    app->prices().set_source_enabled(static_cast<size_t>(PriceSource::spot), false);
    ::testing::internal::CaptureStdout();
    app->prices().refresh_prices();
    // A failed cycle adds no snapshot, so the label's change to the fallback price is what shows
    // that it has ended. The table must still stand at 2000 times 1.65.
    const bool fallbacks_shown =
        wait_until([&] { return prices_label().startsWith(QStringLiteral("Gold: $3217.50/oz")); });
    ::testing::internal::GetCapturedStdout();
    ASSERT_TRUE(fallbacks_shown);
    EXPECT_EQ(gold_value(), QStringLiteral("$3300.00"));
    EXPECT_EQ(app->collection().lists.price_history.size(), 1u);
}

TEST_F(PriceCycle, ExitDuringASlowFetchEndsAtOnceAndDropsTheLateResult)
{
    server.set_modes(R"({"*": "slow:30"})");
    start();
    root->show();
    // Leaves only when a request has reached the server, so a worker is really waiting on the 30
    // second answer.
    ASSERT_TRUE(wait_until([&] { return !server.requests().empty(); }));

    auto* exit = root->findChild<QAction*>(QStringLiteral("exit_action"));
    ASSERT_NE(exit, nullptr);
    QElapsedTimer timer;
    timer.start();
    // The trigger is queued to run inside exec(). Quitting before the event loop runs would have
    // no effect, and exec() would then not return.
    QTimer::singleShot(0, root.get(), [exit] { exit->trigger(); });
    EXPECT_EQ(QApplication::exec(), 0);
    EXPECT_LT(timer.elapsed(), 2000);
    AppFixture::TearDown();  // the window and application object go; the worker still waits
    // Delivers what is still queued after the objects are gone; none of it may touch them or write
    // the history.
    QCoreApplication::processEvents();
    EXPECT_FALSE(fs::exists("price_history.json"));
}

}  // namespace
}  // namespace velmora::test
