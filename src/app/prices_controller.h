// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "app/display_state.h"
#include "ledger/rate_basis.h"
#include "prices/metal_prices.h"
#include "prices/price_fetch.h"

class QWidget;

namespace velmora {

class Collection;
class KeptSettings;
class PortfolioTab;
class PriceFeed;
class Prompts;

// The price cycle: workers fetch, the GUI thread records and shows. Owns the
// feed, the newest result on screen and what the last cycle held back, and
// which price sources are asked.
class PricesController {
public:
    struct Hooks {
        std::function<void(const QString&)> set_status;
        // Uses these rates from now on and keeps them for the next start.
        std::function<void(const RateBasis&)> adopt_rates;
        // Purchases convert at new rates: the next refresh rebuilds the table.
        std::function<void()> mark_table_stale;
        std::function<void()> refresh_values;
        std::function<void()> refresh_display;
        // Each cycle also sees whether the daily archive is due.
        std::function<void()> update_daily_archive;
        std::function<PortfolioTab*()> portfolio;
        // The Settings tab's line per source.
        std::function<void(const std::vector<std::string>&)> show_source_states;
    };
    PricesController(QWidget* root, Prompts& prompts, Collection& collection, const DisplayState& display,
                     KeptSettings& settings, Hooks hooks);
    ~PricesController();
    PricesController(const PricesController&) = delete;
    PricesController& operator=(const PricesController&) = delete;

    // Makes the feed and asks the chosen sources once, before the collection
    // is read: the network answers while the rest of the start goes on. The
    // answer waits for start().
    void fetch_first();
    // Takes the first answer (asking now when fetch_first did not) and starts the cycle.
    void start();
    // Its pending results and its timer die with the feed: nothing is called after.
    void stop();
    PriceFeed* feed() const { return feed_; }
    const std::optional<ShownPrices>& shown() const { return shown_; }
    // The prices every figure is valued at now: the newest recorded.
    MetalPrices prices_now() const;

    void refresh_prices();
    // The GUI thread's handling of one worker's result.
    void on_price_result(const PriceResult& result);
    // The price label for the newest result, in the current amount form.
    void show_price_label();
    // The display currency changed: the label's prices converted at once.
    void convert_shown(const std::string& was);
    // What the status line says of the prices: held quotes, stale prices.
    std::vector<std::string> notes() const;
    void update_exchange_rates();

    // The price sources: which are asked, as kept in settings, and how each last answered.
    void apply_source_choices();
    void set_source_enabled(size_t source, bool on);
    void test_sources();
    void show_source_states();

private:
    void make_feed();
    void start_auto_refresh();
    void get_live_prices();

    QWidget* root_;
    Prompts& prompts_;
    Collection& collection_;
    const DisplayState& display_;
    KeptSettings& settings_;
    Hooks hooks_;
    PriceFeed* feed_ = nullptr;
    bool first_asked_ = false;                 // by fetch_first, its cycle not yet started
    std::optional<PriceResult> first_answer_;  // before start()
    std::optional<ShownPrices> shown_;
    std::vector<std::string> held_notes_;  // the last cycle's held quotes
    bool no_source_answered_ = false;      // in the last cycle
};

}  // namespace velmora
