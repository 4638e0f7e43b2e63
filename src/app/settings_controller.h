// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

#include <functional>

#include "app/display_state.h"
#include "ledger/rate_basis.h"
#include "prices/valuation.h"
#include "views/settings_tab.h"

class QWidget;

namespace velmora {

class Collection;
class KeptSettings;

// The choices the user makes once and keeps: the display state read from
// settings.json, the exchange rates in use, buy-back rates, the amount form,
// discreet mode, the theme; and the Settings tab that shows them.
class SettingsController {
public:
    struct Hooks {
        // The Portfolio tab's note while the built-in rates are in use.
        std::function<void(const QString&)> show_rates_status;
        std::function<void()> refresh_display;
        std::function<void()> refresh_history;
        std::function<void()> redraw_chart;
        // The menu's check mark follows discreet mode.
        std::function<void()> show_discreet_mode;
    };
    SettingsController(Collection& collection, Display& display, KeptSettings& settings, Hooks hooks);

    // Makes the tab; the buttons of other rooms come in actions, this room's own are filled in.
    SettingsTab* make_tab(QWidget* parent, SettingsTab::Actions actions);
    SettingsTab* tab() const { return tab_; }

    // Reads settings.json into the display state; rates newer in the archive are adopted.
    void load();
    void adopt_rates(const RateBasis& basis);
    void show_rates_note();
    MarketRule market_rule() const;

    double buy_back_percent(size_t metal) const;
    void set_buy_back_percent(size_t metal, double percent);
    void set_value_at_market(bool on);
    void set_readable_amounts(bool on);
    // Discreet mode: every amount on screen masked; files and exports keep them.
    void set_discreet_mode(bool on);
    // The display currency and theme of this run, kept for the next start
    // while the Settings box asks for it.
    void choose_theme(const QString& theme);
    void set_keep_choices(bool on);
    void keep_choices();

private:
    Collection& collection_;
    Display& display_;
    KeptSettings& settings_;
    Hooks hooks_;
    SettingsTab* tab_ = nullptr;
};

}  // namespace velmora
