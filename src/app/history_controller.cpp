// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/history_controller.h"

#include <QChart>
#include <QTabWidget>
#include <QTimer>

#include <algorithm>
#include <ctime>
#include <future>
#include <memory>
#include <utility>

#include "app/price_feed.h"
#include "collection/collection.h"
#include "present/chart_readout.h"
#include "prices/archive_fetch.h"
#include "prices/archive_schedule.h"
#include "ledger/worth_by_day.h"
#include "files/console.h"
#include "files/local_time.h"
#include "views/chart_renderer.h"
#include "present/history_charts.h"
#include "present/history_table.h"
#include "present/history_view.h"
#include "present/metal_summary.h"
#include "present/sales_table.h"
#include "views/history_tab.h"
#include "views/portfolio_tab.h"

namespace velmora {
namespace {

// Keeps the daily price archive up to date and fills the History tab from it. A due fetch runs in
// a worker, its result goes to the collection to be saved, and the outcome of the save is then
// shown as news. A refresh gathers its inputs into one snapshot and makes the view at once or, for
// many records, on another thread. Results from that thread and from the save return to the
// receiver through queued calls, while computing_ and again_ keep it to one background view at a
// time.
int done_news_ms = 30 * 1000;
// Holdings and sales from which the History view is made off the GUI thread:
// under it the view takes a few milliseconds and is shown at once.
constexpr size_t kRecordsForBackgroundHistory = 5000;

// Days are compared as text, which gives the right order only for a fixed form with the year
// first: 2023-11-05 sorts before 2024-02-01. Items without a day are skipped, and the result is
// empty if none has one.
std::optional<std::string> oldest_purchase(const RecordList& items)
{
    std::optional<std::string> oldest;
    for (const JsonValue& item : items) {
        const std::string day = first_owned_day(item);
        if (!day.empty() && (!oldest || day < *oldest))
            oldest = day;
    }
    return oldest;
}

QString text(const std::string& s) { return QString::fromStdString(s); }

}  // namespace

HistoryController::HistoryController(Collection& collection, const DisplayState& display, QObject* receiver,
                                     Hooks hooks)
    : collection_(collection), display_(display), receiver_(receiver), hooks_(std::move(hooks))
{
}

HistoryTab* HistoryController::make_tab(QTabWidget* notebook)
{
    notebook_ = notebook;
    tab_ = new HistoryTab([this] { refresh_history(); }, notebook);
    // The tab is the context object, so the connection ends with it. The signal also comes when
    // another tab opens, hence the test.
    QObject::connect(notebook, &QTabWidget::currentChanged, tab_, [this](int) {
        if (shown())
            refresh_history();
    });
    QObject::connect(tab_, &HistoryTab::sales_menu_requested, tab_,
                     [this](int row, const QPoint& at) { hooks_.show_sales_menu(row, at); });
    return tab_;
}

// tab_ is tested first, so before make_tab the answer is false and notebook_ is not read.
bool HistoryController::shown() const { return tab_ && notebook_->currentWidget() == tab_; }

void HistoryController::load_daily_archive()
{
    // A failed read does not stop the program. The news is stored directly and appears when the
    // tab's state is next set.
    if (const auto error = collection_.load_archive(std::time(nullptr))) {
        print_line("Error loading daily prices: " + *error);
        archive_news_ = QStringLiteral("📅 Daily prices could not be read: they are fetched again");
    }
}

void HistoryController::update_daily_archive()
{
    const std::int64_t now = std::time(nullptr);
    if (!archive_schedule_.due(now) || !hooks_.feed())
        return;
    const std::optional<std::string> oldest = oldest_purchase(collection_.lists.bullion_items);
    const auto range = archive_range(collection_.daily_archive, local_today(), oldest);
    // Nothing to fetch: the schedule is not told of a start, so a later call can try again.
    if (!range)
        return;
    // Marked before the worker starts, so the schedule knows of the fetch before its answer can
    // arrive.
    archive_schedule_.started();
    set_archive_news(QStringLiteral("📅 Fetching daily price history..."));
    hooks_.feed()->start_archive_worker(collection_.daily_archive, *range, archive_bounds(*range, local_today(), oldest, now),
                                     [this](const ArchiveFetch& fetched) { on_archive_fetched(fetched); });
}

void HistoryController::on_archive_fetched(const ArchiveFetch& fetched)
{
    const std::int64_t now = std::time(nullptr);
    hooks_.show_source_states();
    if (!fetched.ok) {
        archive_schedule_.failed(now);
        set_archive_news(QStringLiteral("📅 Error getting daily prices: ") + text(fetched.error));
        return;
    }
    archive_schedule_.succeeded(now);
    // Prepared here but shown only once the save has succeeded.
    QString done = QStringLiteral("📅 Daily price history updated to ") +
                   text(fetched.archive.newest_day().value_or("no day yet"));
    if (fetched.left_out > 0)
        done += QStringLiteral(" (%1 implausible closes left out)").arg(fetched.left_out);
    // The callback only queues a call to the receiver, so the tabs are not touched from whichever
    // thread did the saving. The text is copied because this method will have returned by then.
    collection_.take_archive(fetched.archive, [this, context = receiver_, done](const FileResult& saved) {
        QMetaObject::invokeMethod(
            context, [this, saved, done] { on_archive_saved(saved, done); }, Qt::QueuedConnection);
    });
    // Rates newer than those in use value everything from now on.
    if (const RateBasis newer = newer_rates(display_.rate_basis(), collection_.daily_archive);
        newer.date > display_.rates_date) {
        // Adopted before the redraw, which would otherwise still use the old rates. The dates
        // compare as text, so the empty date of the built-in table is older than any real one.
        hooks_.adopt_rates(newer);
        hooks_.refresh_display();
    }
    if (shown())
        refresh_history();
}

void HistoryController::on_archive_saved(const FileResult& saved, const QString& done)
{
    if (!saved.ok) {
        set_archive_news(QStringLiteral("📅 Daily prices were fetched but not saved: ") + text(saved.error));
        return;
    }
    set_archive_news(done);
    // News of success goes after a while; failures stay until the next try.
    QTimer::singleShot(done_news_ms, hooks_.feed(), [this, done] {
        // Clears only its own message: if a new fetch has put up other news in the meantime, that
        // stays.
        if (archive_news_ == done)
            set_archive_news({});
    });
}

// Sets a value shared by the whole program, 30,000 ms at the start. Timers already running keep
// their old time.
void HistoryController::set_done_news_ms(int milliseconds) { done_news_ms = milliseconds; }

void HistoryController::set_archive_news(const QString& news)
{
    // Stored first, because archive_state reads it. The Portfolio tab gets the news even when
    // empty, while the History tab then falls back to the days held.
    archive_news_ = news;
    if (PortfolioTab* portfolio = hooks_.portfolio())
        portfolio->set_history_status(news);
    if (tab_)
        tab_->set_state(archive_state());
}

void HistoryController::refresh_history()
{
    if (!shown())
        return;
    // Requests made during a background run are only noted: three of them lead to one further run,
    // not three.
    if (computing_) {
        again_ = true;
        return;
    }
    HistoryTab* tab = tab_;
    HistoryChoices choices{tab->view().toStdString(), tab->period().toStdString(), {},
                           collection_.daily_archive.newest_day()};
    for (size_t m = 0; m < choices.buy_back.size(); ++m)
        choices.buy_back[m] = hooks_.buy_back_percent(m);
    // Widgets and hooks are read here, before any thread starts. The shared pointer keeps the
    // snapshot alive for the thread after this method returns.
    auto snapshot = std::make_shared<const HistorySnapshot>(HistorySnapshot{
        collection_.lists.bullion_items, collection_.lists.sales, collection_.daily_archive, hooks_.prices(), display_.currency,
        display_.rates, display_.rates_date, display_.screen_money(), local_today(), std::move(choices), hooks_.market_rule(),
        &collection_.lists.locations, hooks_.mask_location_names(), hooks_.tax_year_start()});
    // Holdings and sales count together: 3,000 and 1,999 are handled here, one more goes to the
    // background.
    if (collection_.lists.bullion_items.size() + collection_.lists.sales.size() < kRecordsForBackgroundHistory) {
        show_history_view(snapshot->make());
        return;
    }
    // Made on another thread while the window goes on; the lists it reads
    // stay as they are until it is done (every change waits for it).
    computing_ = true;
    QObject* receiver = receiver_;
    // The future is handed to the collection and not dropped, since letting go of the last one
    // from std::async would block here until the thread ends.
    collection_.read_elsewhere(std::async(std::launch::async, [this, snapshot, receiver] {
                                  auto view = std::make_shared<HistoryView>(snapshot->make());
                                  QMetaObject::invokeMethod(
                                      receiver,
                                      [this, view] {
                                          // Cleared first, or the refresh below would only set
                                          // again_ and return.
                                          computing_ = false;
                                          show_history_view(std::move(*view));
                                          // Resets the flag before refreshing, so a request made
                                          // during the next run is noted afresh.
                                          if (std::exchange(again_, false))
                                              refresh_history();
                                      },
                                      Qt::QueuedConnection);
                              }).share());
}

void HistoryController::show_history_view(HistoryView view)
{
    HistoryTab* tab = tab_;
    // Shared because both callbacks below use the chart after this method has returned.
    auto chart = std::make_shared<const ChartDescription>(std::move(view.chart));
    // The readout keeps the amount form of this moment; a later change shows only after another
    // refresh.
    tab->show_chart([chart] { return render_chart(*chart); },
                    [chart, money = display_.screen_money()](double time_ms) { return readout_at(*chart, time_ms, money); });
    tab->show_rows(std::move(view.rows), view.summary);
    tab->show_metals(std::move(view.metals));
    tab->show_locations(std::move(view.locations));
    tab->show_sales(std::move(view.sales));
    tab->set_state(archive_state());
}

// The archive's news while there is any; else the days it holds.
QString HistoryController::archive_state() const
{
    // An archive with a newest day also has an oldest one, so that is read without a test. With no
    // news and no days the text is empty.
    if (archive_news_.isEmpty() && collection_.daily_archive.newest_day())
        return QStringLiteral("📅 Daily closes from ") + text(*collection_.daily_archive.oldest_day()) +
               QStringLiteral(" to ") + text(*collection_.daily_archive.newest_day());
    return archive_news_;
}

}  // namespace velmora
