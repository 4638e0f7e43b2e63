// SPDX-License-Identifier: GPL-3.0-or-later
// The price cycle of Velmora: workers fetch, the GUI thread records and shows.
#include <QLabel>
#include <QMainWindow>
#include <QTimer>

#include <ctime>

#include "app/price_feed.h"
#include "app/velmora.h"
#include "store/local_time.h"
#include "views/portfolio_tab.h"

namespace velmora {

void Velmora::start_auto_refresh()
{
    refresh_prices();
    update_daily_archive();
    // Tied to the feed, which goes with this object: no cycle outlives it.
    QTimer::singleShot(REFRESH_INTERVAL_MS, price_feed, [this] { start_auto_refresh(); });
}

void Velmora::refresh_prices()
{
    set_status(QStringLiteral("Refreshing live prices..."));
    get_live_prices();
}

void Velmora::get_live_prices()
{
    // Until a rate was ever fetched, the cycle fetches the rates first, so
    // that the first snapshot is not converted at the built-in table.
    price_feed->start_worker(current_currency, exchange_rates, rates_date.empty());
}

void Velmora::on_price_result(const PriceResult& result)
{
    if (result.fetched_rates && rates_date.empty()) {
        adopt_rates({*result.fetched_rates, local_today()});
        table_stale_ = true;  // purchases convert at the new rates too
    }
    if (result.record)
        save_price_history(result);
    update_price_display(result);
}

void Velmora::save_price_history(const PriceResult& result)
{
    collection.record_prices(result, std::time(nullptr));
}

void Velmora::update_price_display(const PriceResult& result)
{
    shown_prices_ = ShownPrices{result, std::time(nullptr)};
    show_price_label();
    refresh_values();
}

void Velmora::show_price_label()
{
    if (!shown_prices_)
        return;
    const auto& [result, moment] = *shown_prices_;
    const std::string note = stale_prices_note(!result.record, collection.lists.price_history, moment);
    main_frame->show_prices(
        QString::fromStdString(price_label_text(result.prices, screen_money(), current_currency, moment) + note),
        !note.empty());
}

}  // namespace velmora
