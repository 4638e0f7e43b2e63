// SPDX-License-Identifier: GPL-3.0-or-later
// The daily archive filled by its worker against the fake quotes service,
// and the History tab drawn from it.
#include <QChart>
#include <QChartView>
#include <QComboBox>
#include <QGraphicsSimpleTextItem>
#include <QLabel>
#include <QLineSeries>
#include <QMouseEvent>
#include <QTabWidget>
#include <QTableView>

#include <ctime>
#include <filesystem>

#include "gui/served_app_fixture.h"
#include "prices/archive_fetch.h"
#include "records/archive_file.h"
#include "files/local_time.h"
#include "app/history_controller.h"
#include "views/history_tab.h"
#include "views/ledger_table_model.h"

namespace velmora::test {
namespace {

namespace fs = std::filesystem;

// Follows daily closes from the fake quotes service through the fetch into daily_prices.json, the
// archive in memory and the History tab. Files and server answers have to be in place before
// start(), since the fetch begins there. The tests then wait on the history_status label, which
// tells how the fetch ended, before they compare the file, the archive, the chart and the table.
// Both good answers and failed, damaged or implausible ones are covered.
const char* kOldGoldCoin = R"([
  {"id": 1, "name": "Gold Maple", "metal_type": "Gold", "quantity": 1, "weight": 31.1035, "purity": 1.0,
   "purchase_price": 2500.0, "purchase_currency": "USD", "purchase_date": "2020-01-02",
   "date_added": "2024-01-15 10:30:00"}
])";

class DailyHistory : public ServedAppFixture {
protected:
    // start() is left to each test, so that it can still replace files and set the server's
    // answers before the application reads them.
    void SetUp() override
    {
        ServedAppFixture::SetUp();
        write_file("bullion_collection.json", kOldGoldCoin);
    }

    QString news() const { return find<QLabel>("history_status")->text(); }
    // Matches only the beginning, because the news may end in details that a test checks on its
    // own, such as an error's cause or a count of closes left out.
    bool wait_for_news(const QString& start)
    {
        return wait_until([&] { return news().startsWith(start); });
    }
    HistoryTab* show_history_tab()
    {
        auto* tab = find<HistoryTab>("history_frame");
        find<QTabWidget>("notebook")->setCurrentWidget(tab);
        return tab;
    }
};

TEST_F(DailyHistory, EmptyArchiveIsFilledSavedAndDrawn)
{
    // Daily answers hold one bar a day from 2020-01-02.
    server.set_modes(R"({"GC=F": "ok:2000,null,2100", "NZD=X": "ok:1.6,1.6,1.5", "AUD=X": "ok:1.5,1.5,1.5",
                         "EUR=X": "ok:0.9,0.91,0.92", "GBP=X": "ok:0.8,0.8,0.8", "*": "ok:70,71,72"})");
    start();
    EXPECT_EQ(news(), QStringLiteral("📅 Fetching daily price history..."));
    ASSERT_TRUE(wait_for_news(QStringLiteral("📅 Daily price history updated to 2020-01-04"))) << news().toStdString();

    // A purchase over five years old asks for all the service has.
    bool asked_for_all = false;
    for (const auto& request : server.requests())
        asked_for_all = asked_for_all || request.path == "/v8/finance/chart/GC=F?range=max&interval=1d";
    EXPECT_TRUE(asked_for_all);
    const ArchiveLoad saved = load_daily_archive("daily_prices.json");
    ASSERT_FALSE(saved.error) << *saved.error;
    EXPECT_EQ(saved.archive, app->collection().daily_archive);
    // The null in the gold answer leaves 2020-01-03 out instead of storing a zero, while NZD=X
    // keeps all three of its days.
    EXPECT_EQ(saved.archive.of("GC=F")->days,
              (std::vector<std::pair<std::string, double>>{{"2020-01-02", 2000.0}, {"2020-01-04", 2100.0}}));
    EXPECT_EQ(saved.archive.of("NZD=X")->days.size(), 3u);

    HistoryTab* tab = show_history_tab();
    EXPECT_EQ(tab->state(), QStringLiteral("📅 Daily price history updated to 2020-01-04"));
    // Nothing in the last year: the whole archive shows the holding's days.
    EXPECT_EQ(tab->canvas()->chart()->title(), QStringLiteral("Collection Value by Day (NZD)"));
    auto* period = tab->findChild<QComboBox*>(QStringLiteral("history_period"));
    period->setCurrentText(QStringLiteral("All"));
    // QComboBox emits activated only when a user picks an entry, not from setCurrentText, so the
    // test emits it to have the tab redraw.
    Q_EMIT period->activated(period->currentIndex());
    const QList<QAbstractSeries*> series = tab->canvas()->chart()->series();
    ASSERT_EQ(series.size(), 2);
    auto* value = qobject_cast<QLineSeries*>(series[0]);
    ASSERT_NE(value, nullptr);
    EXPECT_EQ(value->name(), QStringLiteral("Value"));
    ASSERT_EQ(value->count(), 3);  // the 3rd carries the 2nd's gold close
    // Each day uses its own exchange rate: 2000 x 1.6 = 3200 on the first two days, then 2100 x
    // 1.5 = 3150 on the third.
    EXPECT_NEAR(value->at(0).y(), 2000.0 * 1.6, 1e-9);
    EXPECT_NEAR(value->at(1).y(), 2000.0 * 1.6, 1e-9);
    EXPECT_NEAR(value->at(2).y(), 2100.0 * 1.5, 1e-9);

    // Pointing at the second day reads its day and each line's value there.
    root->resize(1000, 700);
    // The window is shown and its events processed before any mapping, so that the chart has its
    // final layout when positions are worked out.
    root->show();
    QCoreApplication::processEvents();
    QChartView* canvas = tab->canvas();
    // Goes from chart to scene to viewport coordinates. The two pixels to the right show that the
    // readout picks the nearest day and needs no exact hit.
    const QPointF on_chart = canvas->chart()->mapToPosition(value->at(1), value) + QPointF(2, 0);
    const QPoint at = canvas->mapFromScene(canvas->chart()->mapToScene(on_chart));
    QMouseEvent move(QEvent::MouseMove, at, canvas->viewport()->mapToGlobal(at), Qt::NoButton, Qt::NoButton,
                     Qt::NoModifier);
    // A graphics view takes mouse events through its viewport, so the move is sent there and not
    // to the view itself.
    QCoreApplication::sendEvent(canvas->viewport(), &move);
    const QString readout = tab->chart_area()->readout_text();
    EXPECT_TRUE(readout.startsWith(QStringLiteral("2020-01-03\nValue: $3200.00\n"))) << readout.toStdString();
    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(canvas->viewport(), &leave);
    EXPECT_EQ(tab->chart_area()->readout_text(), QString());  // no trace once the pointer goes

    const auto& rows = tab->holdings().rows;
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0].cells[0], "Gold Maple");
    // USD 2,500 against USD 2,000 of gold on the day.
    EXPECT_EQ(rows[0].cells[5], "+25.0%");
    EXPECT_EQ(rows[1].cells[0], "Gold total");
    EXPECT_EQ(rows[2].cells[0], "Collection total");
}

TEST_F(DailyHistory, OnceTheNewsOfAFetchHasGoneTheTabSaysTheDaysItHolds)
{
    // The delay is static and would carry over into later tests. The destructor puts the 30
    // seconds back even when a failed ASSERT leaves the test early.
    struct QuickNews {
        QuickNews() { HistoryController::set_done_news_ms(50); }
        ~QuickNews() { HistoryController::set_done_news_ms(30 * 1000); }
    } quick;
    server.set_modes(R"({"GC=F": "ok:2000,null,2100", "*": "ok:1.6,1.6,1.5"})");
    start();
    HistoryTab* tab = show_history_tab();
    ASSERT_TRUE(wait_for_news(QStringLiteral("📅 Daily price history updated to 2020-01-04"))) << news().toStdString();
    EXPECT_EQ(tab->state(), news());
    ASSERT_TRUE(wait_until([&] { return news().isEmpty(); }));
    // With the news gone, the tab falls back to the first and last day held in the archive.
    EXPECT_EQ(tab->state(), QStringLiteral("📅 Daily closes from 2020-01-02 to 2020-01-04"));
}

TEST_F(DailyHistory, FailedFetchLeavesTheArchiveAsItWasAndSaysWhy)
{
    DailyArchive archive = empty_archive();
    // One stored gold day is enough to change the request: GC=F is then asked for one month, where
    // the empty archive led to range=max.
    merge_days(archive.of("GC=F"), {{"2024-05-01", 2300.0}});
    ASSERT_TRUE(save_daily_archive("daily_prices.json", archive).ok);
    const std::string before = read_file("daily_prices.json");
    // Only silver fails and the other symbols answer. The fetch still counts as failed as a whole,
    // so none of the good answers reach the file or the archive in memory.
    server.set_modes(R"({"SI=F": "fail", "*": "ok:100"})");
    start();
    ASSERT_TRUE(wait_for_news(QStringLiteral("📅 Error getting daily prices: "))) << news().toStdString();
    EXPECT_EQ(news(), QStringLiteral("📅 Error getting daily prices: SI=F: HTTP 500 Internal Server Error"));
    bool asked_for_a_month = false;
    for (const auto& request : server.requests())
        asked_for_a_month = asked_for_a_month || request.path == "/v8/finance/chart/GC=F?range=1mo&interval=1d";
    EXPECT_TRUE(asked_for_a_month);
    EXPECT_EQ(read_file("daily_prices.json"), before);
    EXPECT_EQ(app->collection().daily_archive, archive);
    EXPECT_EQ(show_history_tab()->state(), news());
}

TEST_F(DailyHistory, BrokenArchiveIsReportedKeptInBackupsAndRebuilt)
{
    // The text breaks off inside the first day's entry, so it cannot be parsed as JSON.
    write_file("daily_prices.json", "[{\"symbol\": \"GC=F\", \"days\": [[\"2024-05-01\"");
    server.set_modes(R"({"*": "ok:100"})");
    ::testing::internal::CaptureStdout();
    // The load error is printed during start(), so the output is captured around that call alone.
    start();
    const std::string printed = ::testing::internal::GetCapturedStdout();
    EXPECT_EQ(printed.rfind("Error loading daily prices: ", 0), 0u) << printed;
    EXPECT_NE(printed.find("'daily_prices.json'"), std::string::npos) << printed;

    size_t kept = 0;
    // Looks for the broken text itself, unchanged, under a name ending in _daily_prices.json. A
    // count of exactly one also rules out a second copy.
    for (const auto& entry : fs::directory_iterator("backups"))
        if (entry.path().string().ends_with("_daily_prices.json") &&
            read_file(entry.path()) == "[{\"symbol\": \"GC=F\", \"days\": [[\"2024-05-01\"")
            ++kept;
    EXPECT_EQ(kept, 1u);
    ASSERT_TRUE(wait_for_news(QStringLiteral("📅 Daily price history updated to 2020-01-02"))) << news().toStdString();
    const ArchiveLoad rebuilt = load_daily_archive("daily_prices.json");
    EXPECT_FALSE(rebuilt.error);
    // The answer "ok:100" holds a single bar, so the rebuilt series has one day, 2020-01-02.
    EXPECT_EQ(rebuilt.archive.of("GC=F")->days.size(), 1u);
}

TEST_F(DailyHistory, BrokenArchiveWithoutABackupIsNeverReplaced)
{
    // A plain file takes the folder's name, so no backup can be written. fs::remove deletes a
    // folder only while it is empty.
    fs::remove("backups");
    write_file("backups", "a file where the folder would go");
    write_file("daily_prices.json", "not json");
    server.set_modes(R"({"*": "ok:100"})");
    ::testing::internal::CaptureStdout();
    start();
    ::testing::internal::GetCapturedStdout();
    ASSERT_TRUE(wait_for_news(QStringLiteral("📅 Daily prices were fetched but not saved: "))) << news().toStdString();
    // The unreadable file stays as it was because no copy of it could be kept. The fetched closes
    // live in memory only.
    EXPECT_EQ(read_file("daily_prices.json"), "not json");
    EXPECT_EQ(std::as_const(app->collection().daily_archive).of("GC=F")->days.size(), 1u);  // shown all the same
}

TEST_F(DailyHistory, HostileAnswersLeaveASmallPlausibleArchive)
{
    write_file("bullion_collection.json", "[]");  // five years are asked for
    // The time is read once, so that the platinum days and the limit for tomorrow are counted from
    // the same moment.
    const std::time_t now = std::time(nullptr);
    // Six bars starting ten days ago end five days ago, so the platinum closes can be left out
    // only for their values, not for their dates.
    const std::string recent = add_days(utc_date(now), -10);
    // 60,000 days from 1870 run past 2030; the silver answer lies in year 9999.
    server.set_modes(R"({"SI=F": "days:9999-12-19:1,2,3,4,5,6,7,8,9,10",
                         "PL=F": "days:)" + recent + R"(:1000,0,-5,1e308,1001,1002",
                         "NZD=X": "many:1870-01-01:60000:1.6", "AUD=X": "many:1870-01-01:60000:1.5",
                         "EUR=X": "many:1870-01-01:60000:0.9", "GBP=X": "many:1870-01-01:60000:0.8",
                         "*": "many:1870-01-01:60000"})");
    start();
    ASSERT_TRUE(wait_for_news(QStringLiteral("📅 Daily price history updated to "))) << news().toStdString();
    // The three are platinum's 0, -5 and 1e308. The silver days in year 9999 are dropped for their
    // dates and are not part of this count.
    EXPECT_TRUE(news().endsWith(QStringLiteral(" (3 implausible closes left out)"))) << news().toStdString();

    EXPECT_LT(fs::file_size("daily_prices.json"), 2u * 1024 * 1024);
    const ArchiveLoad saved = load_daily_archive("daily_prices.json");
    ASSERT_FALSE(saved.error);
    const std::string tomorrow = utc_date(now + 24 * 60 * 60);
    for (const DailySeries& series : saved.archive.series)
        for (const auto& [day, close] : series.days) {
            // Days are written as year-month-day with fixed widths, so comparing the strings
            // compares the dates.
            ASSERT_LE(day, tomorrow) << series.symbol;
            ASSERT_GT(close, 0.0) << series.symbol;
        }
    EXPECT_TRUE(saved.archive.of("SI=F")->days.empty());
    // 1000, 1001 and 1002 remain: an implausible close removes its own day and not the rest of the
    // answer.
    EXPECT_EQ(saved.archive.of("PL=F")->days.size(), 3u);
    // Five calendar years span at most 1827 days, and 5 * 366 + 7 = 1837 leaves a little room at
    // the old end.
    EXPECT_GE(saved.archive.of("GC=F")->days.front().first, add_days(utc_date(now), -5 * 366 - 7));
    // The answer runs on past 2030, so the last day kept shows exactly where the cut falls.
    EXPECT_EQ(saved.archive.of("GC=F")->days.back().first, tomorrow);
}

TEST_F(DailyHistory, EmptyStateTellsWhatToDo)
{
    // Points the fetch at a closed loopback port instead of the fake server. It has to be set
    // before start(), where the fetch begins.
    qputenv("VELMORA_QUOTES_URL", "http://127.0.0.1:9");
    start();
    ASSERT_TRUE(wait_for_news(QStringLiteral("📅 Error getting daily prices: ")));
    HistoryTab* tab = show_history_tab();
    QStringList shown;
    // The message is drawn as a text item on the chart itself, so it is looked for among the
    // chart's child items.
    for (const auto* item : tab->canvas()->chart()->childItems())
        if (const auto* text = dynamic_cast<const QGraphicsSimpleTextItem*>(item))
            shown << text->text();
    EXPECT_EQ(shown, QStringList{QStringLiteral(
                         "No daily history yet: it is fetched when the quotes service can be reached")});
    // The holding is in the table all the same, without premium.
    ASSERT_EQ(tab->holdings().rows.size(), 3u);
    // Without a gold close for the purchase day there is nothing to compare the price with, so the
    // cell holds a dash and not a percentage.
    EXPECT_EQ(tab->holdings().rows[0].cells[5], "—");
}

}  // namespace
}  // namespace velmora::test
