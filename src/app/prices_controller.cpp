// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/prices_controller.h"

#include <QTimer>
#include <QWidget>

#include <ctime>
#include <utility>

#include "app/kept_settings.h"
#include "app/price_feed.h"
#include "collection/collection.h"
#include "platform/prompts.h"
#include "present/price_provenance.h"
#include "prices/price_sources.h"
#include "files/local_time.h"
#include "views/portfolio_tab.h"

namespace velmora {

// Runs a repeating price cycle on the GUI thread: the feed's workers are asked for prices, and
// their results come back through the feed's on_result callback. A result may first bring exchange
// rates, then goes into the collection's history, and is kept in shown_ for the price label.
// fetch_first() may run ahead of start(), which then takes over its request instead of asking
// again. Most methods that ask for something use feed_ directly, so they need fetch_first() or
// start() to have run and stop() not yet.
PricesController::PricesController(QWidget* root, Prompts& prompts, Collection& collection,
                                   const DisplayState& display, KeptSettings& settings, Hooks hooks)
    : root_(root), prompts_(prompts), collection_(collection), display_(display), settings_(settings),
      hooks_(std::move(hooks))
{
}

PricesController::~PricesController() { stop(); }

void PricesController::make_feed()
{
    // The source choices go in before the feed is handed back, so the first worker already follows
    // the settings.
    feed_ = new PriceFeed(root_);
    feed_->setObjectName(QStringLiteral("price_feed"));
    apply_source_choices();
}

void PricesController::fetch_first()
{
    make_feed();
    // A box shown while the start goes on runs the event loop: an answer then waits here.
    feed_->on_result = [this](const PriceResult& result) { first_answer_ = result; };
    get_live_prices();
    // Tells start_auto_refresh() that a request is under way, so the first pass does not send a
    // second one.
    first_asked_ = true;
}

void PricesController::start()
{
    if (!feed_)
        make_feed();
    // Replaces the handler fetch_first() set. An answer that came earlier lies in first_answer_, a
    // later one goes straight to on_price_result(). This must stand before start_auto_refresh(),
    // which may send a request.
    feed_->on_result = [this](const PriceResult& result) { on_price_result(result); };
    start_auto_refresh();
}

void PricesController::stop()
{
    // Deleting a null pointer does nothing, so a second stop(), or the destructor after a stop(),
    // is harmless.
    delete feed_;
    feed_ = nullptr;
}

MetalPrices PricesController::prices_now() const
{
    return get_live_prices_for_chart(collection_.lists.price_history, display_.currency, display_.rates);
}

void PricesController::start_auto_refresh()
{
    if (first_asked_) {
        // The start's own cycle: asked already, its answer perhaps in.
        first_asked_ = false;
        hooks_.set_status(QStringLiteral("Refreshing live prices..."));
        // The exchange empties first_answer_, so the result is handled once. When it is still
        // empty, the answer is on its way and the handler set in start() takes it.
        if (std::optional<PriceResult> answer = std::exchange(first_answer_, std::nullopt))
            on_price_result(*answer);
    } else {
        refresh_prices();
    }
    // The timer below is single-shot and set again by each pass, so the interval runs from the
    // asking, not from the answer: a slow or failed fetch does not hold up the next one.
    hooks_.update_daily_archive();
    // Tied to the feed: no cycle outlives it.
    QTimer::singleShot(REFRESH_INTERVAL_MS, feed_, [this] { start_auto_refresh(); });
}

void PricesController::refresh_prices()
{
    hooks_.set_status(QStringLiteral("Refreshing live prices..."));
    get_live_prices();
}

void PricesController::get_live_prices()
{
    // Until a rate was ever fetched, the cycle fetches the rates first, so
    // that the first snapshot is not converted at the built-in table.
    feed_->start_worker(
        {display_.currency, display_.rates, newest_closes(collection_.daily_archive), display_.rates_date.empty()});
}

void PricesController::on_price_result(const PriceResult& result)
{
    // The date is tested again on arrival: if the user updated the rates while the worker ran,
    // they have a date by now and the worker's are ignored. Adopting comes before recording and
    // refreshing, so both work with the new table.
    if (result.fetched_rates && display_.rates_date.empty()) {
        hooks_.adopt_rates({*result.fetched_rates, result.rates_date, result.rates_source});
        hooks_.mark_table_stale();
    }
    show_source_states();
    held_notes_ = result.held_notes;
    no_source_answered_ = !result.record;
    if (result.record)
        collection_.record_prices(result, std::time(nullptr));
    // Once the first cycle's record is on its way, the start-up backup's large copy.
    collection_.release_start_backup();
    // Kept even when there is no record, and set before show_price_label(), which reads it.
    shown_ = ShownPrices{result, std::time(nullptr)};
    show_price_label();
    hooks_.refresh_values();
}

void PricesController::show_price_label()
{
    PortfolioTab* portfolio = hooks_.portfolio();
    if (!shown_ || !portfolio)
        return;
    const auto& [result, moment] = *shown_;
    // Without a record the note may say the prices are stale. An empty note adds nothing to the
    // label and leaves the flag passed below false.
    const std::string note = stale_prices_note(!result.record, collection_.lists.price_history, moment);
    portfolio->show_prices(QString::fromStdString(
                               price_label_text(result.prices, display_.screen_money(), display_.currency, moment) + note),
                           !note.empty());
    // Looked up by the result's own currency; 1.0 stands in when the table has no entry for it.
    const auto rate = display_.rates.find(result.currency);
    portfolio->set_prices_tooltip(QString::fromStdString(price_origins_text(
        result, {rate == display_.rates.end() ? 1.0 : rate->second, display_.rates_date, display_.rates_source},
        display_.discreet)));
}

void PricesController::convert_shown(const std::string& was)
{
    // Expects display_.currency to hold the new currency already. A result that is not in the old
    // currency is left as it is.
    if (!shown_ || shown_->result.currency != was || was == display_.currency)
        return;
    for (Number& price : shown_->result.prices)
        price = convert_currency(display_.rates, price, was, display_.currency);
    // The tag must change with the prices. After a switch from EUR to USD, a repeated call with
    // EUR finds USD here and returns, so nothing is converted twice.
    shown_->result.currency = display_.currency;
}

std::vector<std::string> PricesController::notes() const
{
    std::vector<std::string> notes;
    for (const std::string& held : held_notes_)
        notes.push_back("⚠ " + held);
    // Old prices are mentioned only after a cycle in which no source gave a record; before the
    // first answer both kinds of note are absent.
    if (no_source_answered_)
        if (const auto stale = stale_prices(collection_.lists.price_history, std::time(nullptr)))
            notes.push_back(stale->text);
    return notes;
}

void PricesController::update_exchange_rates()
{
    hooks_.set_status(QStringLiteral("Updating exchange rates..."));
    feed_->start_exchange_rate_worker(display_.rates, [this](const RatesResult& result) {
        show_source_states();
        if (!result.ok) {
            prompts_.error(root_, QStringLiteral("Error"),
                           QStringLiteral("Could not update exchange rates: ") + QString::fromStdString(result.error));
            return;
        }
        // Adopted before the refresh and before the status text, which reads the rate basis back
        // from display_. On failure the method has returned above and the old rates stay in use.
        hooks_.adopt_rates({result.rates, result.date, result.source});
        hooks_.refresh_display();  // the table converts at the new rates at once
        prompts_.information(root_, QStringLiteral("Info"), QStringLiteral("Exchange rates updated from online source"));
        hooks_.set_status(QString::fromStdString(rates_updated_text(display_.rate_basis())));
    });
}

void PricesController::apply_source_choices()
{
    // One index serves the health entry and the settings key, so both lists must keep the same
    // order and length.
    for (size_t s = 0; s < kPriceSources.size(); ++s)
        feed_->sources().health[s].set_enabled(settings_->price_source_enabled(kPriceSourceKeys[s]));
}

void PricesController::set_source_enabled(size_t source, bool on)
{
    settings_->set_price_source_enabled(kPriceSourceKeys.at(source), on);
    settings_.keep_chosen();
    apply_source_choices();
    show_source_states();
}

void PricesController::test_sources()
{
    hooks_.set_status(QStringLiteral("Testing price sources..."));
    feed_->start_source_test([this](const std::string& summary) {
        show_source_states();
        hooks_.set_status(QString::fromStdString(summary));
    });
}

void PricesController::show_source_states()
{
    if (!feed_)
        return;
    std::vector<std::string> lines;
    // One moment for the whole list, so the lines agree with one another.
    const std::time_t now = std::time(nullptr);
    for (const SourceHealth& health : feed_->sources().health)
        lines.push_back(source_state_text(health.state(), now));
    hooks_.show_source_states(lines);
}

}  // namespace velmora
