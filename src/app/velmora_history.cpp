// SPDX-License-Identifier: GPL-3.0-or-later
// The daily price archive, filled by a worker, and the History tab drawn from it.
#include <QChart>
#include <QMainWindow>
#include <QTabWidget>
#include <QTimer>

#include <algorithm>
#include <memory>
#include <ctime>

#include "app/price_feed.h"
#include "app/velmora.h"
#include "prices/archive_fetch.h"
#include "prices/archive_schedule.h"
#include "ledger/worth_by_day.h"
#include "store/console.h"
#include "store/local_time.h"
#include "views/chart_renderer.h"
#include "present/history_charts.h"
#include "present/history_table.h"
#include "present/metal_summary.h"
#include "present/sales_table.h"
#include "views/history_tab.h"
#include "views/portfolio_tab.h"

namespace velmora {
namespace {

constexpr int kDoneNewsMs = 30 * 1000;

HistoryTab* history_tab(QWidget* page) { return static_cast<HistoryTab*>(page); }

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

void Velmora::setup_history_tab()
{
    history_frame = new HistoryTab([this] { refresh_history(); }, notebook);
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
    if (!range)
        return;
    archive_schedule_.started();
    set_archive_news(QStringLiteral("📅 Fetching daily price history..."));
    price_feed->start_archive_worker(collection.daily_archive, *range, archive_bounds(*range, local_today(), oldest, now),
                                     [this](const ArchiveFetch& fetched) { on_archive_fetched(fetched); });
}

void Velmora::on_archive_fetched(const ArchiveFetch& fetched)
{
    const std::int64_t now = std::time(nullptr);
    if (!fetched.ok) {
        archive_schedule_.failed(now);
        set_archive_news(QStringLiteral("📅 Error getting daily prices: ") + text(fetched.error));
        return;
    }
    archive_schedule_.succeeded(now);
    QString done = QStringLiteral("📅 Daily price history updated to ") +
                   text(fetched.archive.newest_day().value_or("no day yet"));
    if (fetched.left_out > 0)
        done += QStringLiteral(" (%1 implausible closes left out)").arg(fetched.left_out);
    collection.take_archive(fetched.archive, [this, context = save_reports_.get(), done](const FileResult& saved) {
        QMetaObject::invokeMethod(
            context, [this, saved, done] { on_archive_saved(saved, done); }, Qt::QueuedConnection);
    });
    // Rates newer than those in use value everything from now on.
    if (const RateBasis newer = newer_rates({exchange_rates, rates_date}, collection.daily_archive);
        newer.date > rates_date) {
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
        if (archive_news_ == done)
            set_archive_news({});
    });
}

void Velmora::set_archive_news(const QString& news)
{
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
    HistoryTab* tab = history_tab(history_frame);
    const std::string day = local_today();
    const MetalPrices prices = get_live_prices_for_chart();
    const HistoryInputs in{holdings(), collection.lists.sales, collection.daily_archive, prices, current_currency,
                           exchange_rates, rates_date, screen_money(), day};
    const HistoryFigures figures = history_figures(in);
    const ChartDescription description =
        describe_history_chart(tab->view().toStdString(), tab->period().toStdString(), in, &figures);
    tab->show_chart([description] { return render_chart(description); });
    std::vector<HistoryRow> rows = history_table(in, figures);
    const std::string summary = collection_summary(rows, figures, in.money, collection.daily_archive.newest_day());
    tab->show_rows(std::move(rows), summary);
    std::array<double, 5> buy_back{};
    for (size_t m = 0; m < buy_back.size(); ++m)
        buy_back[m] = buy_back_percent(m);
    tab->show_metals(metal_summary(in, figures, buy_back));
    tab->show_sales(sales_table(figures.sales, figures.uncounted, in.money));
    if (archive_news_.isEmpty() && collection.daily_archive.newest_day()) {
        tab->set_state(QStringLiteral("📅 Daily closes from ") + text(*collection.daily_archive.oldest_day()) +
                       QStringLiteral(" to ") + text(*collection.daily_archive.newest_day()));
    } else {
        tab->set_state(archive_news_);
    }
}

}  // namespace velmora
