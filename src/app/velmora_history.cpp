// SPDX-License-Identifier: GPL-3.0-or-later
// The daily price archive, filled by a worker, and the History tab drawn from it.
#include <QChart>
#include <QMainWindow>
#include <QTabWidget>
#include <QTimer>

#include <algorithm>
#include <ctime>
#include <future>
#include <memory>
#include <utility>

#include "app/price_feed.h"
#include "app/velmora.h"
#include "present/chart_readout.h"
#include "prices/archive_fetch.h"
#include "prices/archive_schedule.h"
#include "ledger/worth_by_day.h"
#include "store/console.h"
#include "store/local_time.h"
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

// Keeps the daily price archive current and draws the History tab from it. update_daily_archive
// starts a fetch when one is due; on_archive_fetched hands the result to the collection and takes
// up newer rates, and on_archive_saved reports the write. refresh_history draws just while its tab
// is in front and otherwise marks the view stale. It gathers a snapshot on the GUI thread and
// makes the view from it at once or, for large collections, on a worker whose result is queued
// back.
constexpr int kDoneNewsMs = 30 * 1000;
// Holdings and sales from which the History view is made off the GUI thread:
// under it the view takes a few milliseconds and is shown at once.
constexpr size_t kRecordsForBackgroundHistory = 5000;

HistoryTab* history_tab(QWidget* page) { return static_cast<HistoryTab*>(page); }

std::optional<std::string> oldest_purchase(const RecordList& items)
{
    // Days are compared as text, which needs the year first: "2021-03-05" sorts before
    // "2021-11-01". Items without a day are passed over, and if none has one the result is empty.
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

void Velmora::setup_history_tab()
{
    history_frame = new HistoryTab([this] { refresh_history(); }, notebook);
    // Coming to the tab redraws it, which catches up with changes made while it was hidden. The
    // tab is the connection's context, so the connection ends with it.
    QObject::connect(notebook, &QTabWidget::currentChanged, history_frame, [this](int) {
        if (notebook->currentWidget() == history_frame)
            refresh_history();
    });
    QObject::connect(history_tab(history_frame), &HistoryTab::sales_menu_requested, root,
                     [this](int row, const QPoint& at) { show_sales_menu(row, at); });
}

void Velmora::load_daily_archive()
{
    if (const auto error = collection.load_archive(std::time(nullptr))) {
        print_line("Error loading daily prices: " + *error);
        // Stored without going through set_archive_news; show_history_view puts it on the tab when
        // the view is next drawn.
        archive_news_ = QStringLiteral("📅 Daily prices could not be read: they are fetched again");
    }
}

void Velmora::update_daily_archive()
{
    const std::int64_t now = std::time(nullptr);
    if (!archive_schedule_.due(now) || !price_feed)
        return;
    const std::optional<std::string> oldest = oldest_purchase(holdings());
    const auto range = archive_range(collection.daily_archive, local_today(), oldest);
    // No range means nothing to fetch. The schedule has not been told of a start at this point, so
    // it waits for no result.
    if (!range)
        return;
    // Pairs with failed or succeeded in on_archive_fetched, one of which follows when the worker
    // reports.
    archive_schedule_.started();
    set_archive_news(QStringLiteral("📅 Fetching daily price history..."));
    price_feed->start_archive_worker(collection.daily_archive, *range, archive_bounds(*range, local_today(), oldest, now),
                                     [this](const ArchiveFetch& fetched) { on_archive_fetched(fetched); });
}

void Velmora::on_archive_fetched(const ArchiveFetch& fetched)
{
    const std::int64_t now = std::time(nullptr);
    show_source_states();
    if (!fetched.ok) {
        // A failed fetch returns before the collection is touched, so the archive already held
        // stays in use.
        archive_schedule_.failed(now);
        set_archive_news(QStringLiteral("📅 Error getting daily prices: ") + text(fetched.error));
        return;
    }
    archive_schedule_.succeeded(now);
    QString done = QStringLiteral("📅 Daily price history updated to ") +
                   text(fetched.archive.newest_day().value_or("no day yet"));
    if (fetched.left_out > 0)
        done += QStringLiteral(" (%1 implausible closes left out)").arg(fetched.left_out);
    // Comes before the rate check below, which reads the collection's new archive. The save's
    // result is queued to save_reports_, so on_archive_saved does its work on the widgets from the
    // event loop and not inside the callback.
    collection.take_archive(fetched.archive, [this, context = save_reports_.get(), done](const FileResult& saved) {
        QMetaObject::invokeMethod(
            context, [this, saved, done] { on_archive_saved(saved, done); }, Qt::QueuedConnection);
    });
    // Rates newer than those in use value everything from now on.
    if (const RateBasis newer = newer_rates({display_.rates, display_.rates_date, display_.rates_source}, collection.daily_archive);
        newer.date > display_.rates_date) {
        // Adopted before the refresh, so the table is valued at the new rates. Rates of the same
        // date do not get here, which avoids a needless redraw.
        adopt_rates(newer);
        refresh_display();
    }
    history_stale_ = true;
    if (notebook && notebook->currentWidget() == history_frame)
        refresh_history();
}

void Velmora::on_archive_saved(const FileResult& saved, const QString& done)
{
    if (!saved.ok) {
        set_archive_news(QStringLiteral("📅 Daily prices were fetched but not saved: ") + text(saved.error));
        return;
    }
    set_archive_news(done);
    // News of success goes after a while; failures stay until the next try.
    QTimer::singleShot(kDoneNewsMs, price_feed, [this, done] {
        // Other news may have come during the 30 seconds, such as the start of another fetch, and
        // must not be wiped by this timer.
        if (archive_news_ == done)
            set_archive_news({});
    });
}

void Velmora::set_archive_news(const QString& news)
{
    // Kept as well as shown, because either tab may not exist yet and show_history_view reads it
    // again.
    archive_news_ = news;
    if (main_frame)
        main_frame->set_history_status(news);
    if (history_frame)
        history_tab(history_frame)->set_state(news);
}

void Velmora::refresh_history()
{
    if (!history_frame || notebook->currentWidget() != history_frame) {
        history_stale_ = true;
        return;
    }
    history_stale_ = false;
    // One view is made at a time. Requests that come meanwhile set a single flag, so three of them
    // lead to one more run and not three.
    if (history_computing_) {
        history_again_ = true;
        return;
    }
    HistoryTab* tab = history_tab(history_frame);
    HistoryChoices choices{tab->view().toStdString(), tab->period().toStdString(), {},
                           collection.daily_archive.newest_day()};
    // Fills the buy-back percentages left empty above, one for each metal by its index.
    for (size_t m = 0; m < choices.buy_back.size(); ++m)
        choices.buy_back[m] = buy_back_percent(m);
    // The tab's choices and the display state are read here on the GUI thread, so make() needs no
    // widget when it runs on the worker. The shared pointer keeps the snapshot alive until then.
    auto snapshot = std::make_shared<const HistorySnapshot>(HistorySnapshot{
        holdings(), collection.lists.sales, collection.daily_archive, get_live_prices_for_chart(), display_.currency,
        display_.rates, display_.rates_date, screen_money(), local_today(), std::move(choices), market_rule_of(*settings_)});
    // Holdings and sales count together: 3000 and 1999 are shown at once, while 3000 and 2000
    // reach the limit and go to the worker.
    if (holdings().size() + collection.lists.sales.size() < kRecordsForBackgroundHistory) {
        show_history_view(snapshot->make());
        return;
    }
    // Made on another thread while the window goes on; the lists it reads
    // stay as they are until it is done (every change waits for it).
    history_computing_ = true;
    QObject* receiver = save_reports_.get();
    // The future of std::async waits in its destructor, so dropping it here would block the window
    // until the view was made. The collection holds it instead and can wait for it before a
    // change.
    collection.read_elsewhere(std::async(std::launch::async, [this, snapshot, receiver] {
                                  auto view = std::make_shared<HistoryView>(snapshot->make());
                                  QMetaObject::invokeMethod(
                                      receiver,
                                      [this, view] {
                                          // Cleared before the repeat below; otherwise
                                          // refresh_history would take the finished run for a
                                          // running one and just set history_again_ once more.
                                          history_computing_ = false;
                                          show_history_view(std::move(*view));
                                          if (std::exchange(history_again_, false))
                                              refresh_history();
                                      },
                                      Qt::QueuedConnection);
                              }).share());
}

void Velmora::show_history_view(HistoryView view)
{
    HistoryTab* tab = history_tab(history_frame);
    // Shared by the drawing and the readout callbacks, which may be called after the rest of the
    // view is gone.
    auto chart = std::make_shared<const ChartDescription>(std::move(view.chart));
    tab->show_chart([chart] { return render_chart(*chart); },
                    [chart, money = screen_money()](double time_ms) { return readout_at(*chart, time_ms, money); });
    tab->show_rows(std::move(view.rows), view.summary);
    tab->show_metals(std::move(view.metals));
    tab->show_sales(std::move(view.sales));
    // News takes precedence over the range of days. An archive with a newest day also has an
    // oldest one, so both can be read; with no news and no archive the state line is emptied.
    if (archive_news_.isEmpty() && collection.daily_archive.newest_day()) {
        tab->set_state(QStringLiteral("📅 Daily closes from ") + text(*collection.daily_archive.oldest_day()) +
                       QStringLiteral(" to ") + text(*collection.daily_archive.newest_day()));
    } else {
        tab->set_state(archive_news_);
    }
}

}  // namespace velmora
