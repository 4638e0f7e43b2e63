// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <ctime>
#include <functional>
#include <string>
#include <vector>

#include "ledger/rate_basis.h"
#include "prices/currency.h"
#include "prices/price_fetch.h"
#include "records/money_format.h"

namespace velmora {

// How this run shows amounts: the display currency and its symbol, the
// exchange rates every figure uses with their day and source, the amount
// form on screen and the theme.
struct DisplayState {
    std::string currency = "NZD";
    std::string symbol = "$";
    ExchangeRates rates = default_exchange_rates();
    std::string rates_date;    // empty while the built-in table is in use
    std::string rates_source;  // who gave them; "" when not known
    bool readable = false;     // grouped, with the currency's own symbol
    bool discreet = false;     // every amount masked
    std::string theme = "Default";

    RateBasis rate_basis() const { return {rates, rates_date, rates_source}; }
    // How amounts read on screen; files and exports keep the fixed form.
    MoneyFormat screen_money() const
    {
        const MoneyFormat money = readable ? MoneyFormat::readable(currency) : MoneyFormat(symbol);
        return discreet ? money.masked() : money;
    }
};

// What of the display state changed.
enum class DisplayChange { currency, rates, readable, discreet, theme };

// The one display state of the run. Whoever changes it says what changed;
// everyone listening is told, in the order they began to listen.
class Display {
public:
    using Listener = std::function<void(DisplayChange what, const DisplayState& before)>;

    const DisplayState& state() const { return state_; }
    void listen(Listener listener) { listeners_.push_back(std::move(listener)); }

    // Settings read again (the start, a restore): taken without telling anyone.
    void take(const DisplayState& state) { state_ = state; }
    void set_currency(const std::string& code)
    {
        change(DisplayChange::currency, [&](DisplayState& s) {
            s.currency = code;
            s.symbol = "$";
        });
    }
    void set_rates(const RateBasis& basis)
    {
        change(DisplayChange::rates, [&](DisplayState& s) {
            s.rates = basis.rates;
            s.rates_date = basis.date;
            s.rates_source = basis.source;
        });
    }
    void set_readable(bool on)
    {
        change(DisplayChange::readable, [&](DisplayState& s) { s.readable = on; });
    }
    void set_discreet(bool on)
    {
        change(DisplayChange::discreet, [&](DisplayState& s) { s.discreet = on; });
    }
    void set_theme(const std::string& theme)
    {
        change(DisplayChange::theme, [&](DisplayState& s) { s.theme = theme; });
    }

private:
    template <typename Edit>
    void change(DisplayChange what, Edit edit)
    {
        const DisplayState before = state_;
        edit(state_);
        for (const Listener& listener : listeners_)
            listener(what, before);
    }

    DisplayState state_;
    std::vector<Listener> listeners_;
};

// The newest price cycle's result on screen, and when it came.
struct ShownPrices {
    PriceResult result;
    std::time_t moment;
};

}  // namespace velmora
