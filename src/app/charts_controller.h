// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <functional>
#include <optional>

#include "app/display_state.h"
#include "present/chart_contents.h"
#include "records/money_format.h"

class QWidget;

namespace velmora {

class ChartsTab;
class Collection;
class KeptSettings;

// The Charts tab: one chart at a time, drawn when the user asks.
class ChartsController {
public:
    ChartsController(Collection& collection, const DisplayState& display, const KeptSettings& settings,
                     std::function<MoneyFormat()> screen_money);

    // Makes the tab, showing the placeholder until a chart is asked for.
    ChartsTab* make_tab(QWidget* parent);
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
    ChartsTab* tab_ = nullptr;
    std::optional<ChartDescription> shown_;
};

}  // namespace velmora
