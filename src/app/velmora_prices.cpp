// SPDX-License-Identifier: GPL-3.0-or-later
// The price cycle of Velmora: workers fetch, the GUI thread records and shows.
#include <QLabel>
#include <QMainWindow>
#include <QTimer>

#include <ctime>

#include "app/price_feed.h"
#include "app/velmora.h"
#include "present/price_provenance.h"
#include "prices/price_sources.h"
#include "store/local_time.h"
#include "views/portfolio_tab.h"

namespace velmora {

// Runs the price cycle: it asks the feed for prices, sets a single-shot timer for the next round,
// and takes results in on_price_result(). A result may first bring exchange rates, is then
// recorded if it qualifies, and finally updates the label and the values. The last result stays in
// shown_prices_, so the label can be redrawn without a new fetch. Source choices go from the
// settings into the feed's health entries.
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
    price_feed->start_worker(
        {display_.currency, display_.rates, newest_closes(collection.daily_archive), display_.rates_date.empty()});
}

void Velmora::on_price_result(const PriceResult& result)
{
    // Rates that come with the prices are taken only while those in use have no date. They are
    // adopted before the display step, because the tooltip looks up its rate in display_.
    if (result.fetched_rates && display_.rates_date.empty()) {
        adopt_rates({*result.fetched_rates, result.rates_date, result.rates_source});
        table_stale_ = true;  // purchases convert at the new rates too
    }
    show_source_states();
    price_notes_ = result.held_notes;
    // A result not marked for recording counts as no source having answered. It is still
    // displayed, but adds nothing to the price history.
    no_source_answered_ = !result.record;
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
    // Stored first, because show_price_label() reads this copy and returns early while it is
    // empty. The moment kept with it is the time of the result, not of a later redraw.
    shown_prices_ = ShownPrices{result, std::time(nullptr)};
    show_price_label();
    refresh_values();
}

void Velmora::show_price_label()
{
    if (!shown_prices_)
        return;
    const auto& [result, moment] = *shown_prices_;
    // The note does two jobs: its text is added to the label, and its being non-empty sets the
    // flag passed along with it.
    const std::string note = stale_prices_note(!result.record, collection.lists.price_history, moment);
    main_frame->show_prices(
        QString::fromStdString(price_label_text(result.prices, screen_money(), display_.currency, moment) + note),
        !note.empty());
    // The rate is looked up for the currency of the result, which may differ from the display
    // currency if that was changed after the fetch. A currency missing from the table gives 1.0.
    const auto rate = display_.rates.find(result.currency);
    main_frame->set_prices_tooltip(QString::fromStdString(price_origins_text(
        result, {rate == display_.rates.end() ? 1.0 : rate->second, display_.rates_date, display_.rates_source}, discreet_mode())));
}

std::vector<std::string> Velmora::price_notes() const
{
    std::vector<std::string> notes;
    for (const std::string& held : price_notes_)
        notes.push_back("⚠ " + held);
    // The age of the prices is judged against the present clock at each call, so the note can
    // appear later without a new result.
    if (no_source_answered_)
        if (const auto stale = stale_prices(collection.lists.price_history, std::time(nullptr)))
            notes.push_back(stale->text);
    return notes;
}

void Velmora::apply_source_choices()
{
    // Sources, keys and health entries share one index, so their order must stay the same in all
    // three.
    for (size_t s = 0; s < kPriceSources.size(); ++s)
        price_feed->sources().health[s].set_enabled(settings_->price_source_enabled(kPriceSourceKeys[s]));
}

void Velmora::set_source_enabled(size_t source, bool on)
{
    // The choice goes into the settings first, because apply_source_choices() reads all the
    // choices back from there.
    settings_->set_price_source_enabled(kPriceSourceKeys.at(source), on);
    settings_.keep_chosen();
    apply_source_choices();
    show_source_states();
}

void Velmora::test_sources()
{
    set_status(QStringLiteral("Testing price sources..."));
    price_feed->start_source_test([this](const std::string& summary) {
        show_source_states();
        set_status(QString::fromStdString(summary));
    });
}

}  // namespace velmora
