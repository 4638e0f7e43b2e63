// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

#include <functional>

#include "app/display_state.h"
#include "ledger/rate_basis.h"
#include "prices/archive_schedule.h"
#include "prices/metal_prices.h"
#include "ledger/tax_year.h"
#include "prices/valuation.h"

class QObject;
class QPoint;
class QTabWidget;

namespace velmora {

class Collection;
class HistoryTab;
class PortfolioTab;
class PriceFeed;
struct ArchiveFetch;
struct FileResult;
struct HistoryView;

// The daily price archive, filled by a worker when it is missing or old,
// and the History tab drawn from it (a large collection's view made on
// another thread).
class HistoryController {
public:
    struct Hooks {
        std::function<PriceFeed*()> feed;
        std::function<void()> show_source_states;
        std::function<void(const RateBasis&)> adopt_rates;
        std::function<void()> refresh_display;
        std::function<MetalPrices()> prices;
        std::function<double(size_t)> buy_back_percent;
        std::function<MarketRule()> market_rule;
        std::function<PortfolioTab*()> portfolio;
        std::function<void(int row, const QPoint& at)> show_sales_menu;
        std::function<bool()> mask_location_names;
        std::function<TaxYearStart()> tax_year_start;
    };
    // receiver: outlives the collection's writer, whose reports it is posted.
    HistoryController(Collection& collection, const DisplayState& display, QObject* receiver, Hooks hooks);

    HistoryTab* make_tab(QTabWidget* notebook);
    HistoryTab* tab() const { return tab_; }
    void load_daily_archive();
    // Starts a worker filling the archive when it is missing or old and no
    // fetch is running or waiting out an earlier failure.
    void update_daily_archive();
    void on_archive_fetched(const ArchiveFetch& fetched);
    // Draws the History tab when it is shown; otherwise when it is next shown.
    void refresh_history();
    // What the archive is doing, shown beside the status line and on the History tab.
    void show_archive_news() { set_archive_news(archive_news_); }
    // How long news of a fetch that succeeded stays (30 s; tests wait less).
    static void set_done_news_ms(int milliseconds);

private:
    void set_archive_news(const QString& news);
    QString archive_state() const;
    void on_archive_saved(const FileResult& saved, const QString& done);
    void show_history_view(HistoryView view);
    bool shown() const;

    Collection& collection_;
    const DisplayState& display_;
    QObject* receiver_;
    Hooks hooks_;
    QTabWidget* notebook_ = nullptr;
    HistoryTab* tab_ = nullptr;
    ArchiveSchedule archive_schedule_;
    QString archive_news_;
    // A refresh asked for while the view is made runs once it is in.
    bool computing_ = false;
    bool again_ = false;
};

}  // namespace velmora
