// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <functional>
#include <optional>

#include "app/display_state.h"
#include "present/chart_contents.h"
#include "prices/metal_prices.h"
#include "records/money_format.h"

class QTabWidget;

namespace velmora {

class ChartsTab;
class Collection;
class KeptSettings;

// The Charts tab: one chart at a time, drawn when the tab opens and when a
// chart or period is chosen; its periods are days of the daily archive.
class ChartsController {
public:
    ChartsController(Collection& collection, const DisplayState& display, const KeptSettings& settings,
                     std::function<MoneyFormat()> screen_money, std::function<MetalPrices()> prices);

    // Makes the tab in the notebook; its chart is drawn each time it is opened.
    ChartsTab* make_tab(QTabWidget* notebook);
    ChartsTab* tab() const { return tab_; }
    void update_chart();
    // The chart shown drawn again in the current amount form.
    void redraw_chart();

private:
    void show_placeholder();

    Collection& collection_;
    const DisplayState& display_;
    const KeptSettings& settings_;
    std::function<MoneyFormat()> screen_money_;
    std::function<MetalPrices()> prices_;
    ChartsTab* tab_ = nullptr;
    std::optional<ChartDescription> shown_;
};

}  // namespace velmora
