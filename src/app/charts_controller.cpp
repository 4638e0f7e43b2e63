// SPDX-License-Identifier: GPL-3.0-or-later
// The Charts tab: one chart at a time, drawn when the user asks.
#include "app/charts_controller.h"

#include <QChart>

#include "app/kept_settings.h"
#include "collection/collection.h"
#include "present/chart_readout.h"
#include "files/console.h"
#include "present/chart_contents.h"
#include "present/chart_days.h"
#include "files/local_time.h"

#include <QTabWidget>
#include "views/chart_renderer.h"
#include "views/charts_tab.h"

namespace velmora {

// Both functions are stored, not called, here: each draw asks them again and so gets the money
// format and prices of that moment.
ChartsController::ChartsController(Collection& collection, const DisplayState& display, const KeptSettings& settings,
                                   std::function<MoneyFormat()> screen_money, std::function<MetalPrices()> prices)
    : collection_(collection), display_(display), settings_(settings), screen_money_(std::move(screen_money)),
      prices_(std::move(prices))
{
}

ChartsTab* ChartsController::make_tab(QTabWidget* notebook)
{
    tab_ = new ChartsTab([this] { update_chart(); }, notebook);
    show_placeholder();
    // Naming tab_ as the context ends the connection when the tab is destroyed. The signal comes
    // for every change of tab, so the check inside keeps a chart from being worked out while
    // another tab is in front.
    QObject::connect(notebook, &QTabWidget::currentChanged, tab_, [this, notebook] {
        if (notebook->currentWidget() == tab_)
            update_chart();
    });
    return tab_;
}

void ChartsController::show_placeholder()
{
    // With shown_ empty, redraw_chart returns at once and cannot put an old chart over the
    // placeholder.
    shown_.reset();
    tab_->show_chart(placeholder_chart);
}

void ChartsController::update_chart()
{
    ChartsTab* tab = tab_;
    const MetalPrices live = prices_();
    const std::string today = local_today();
    const ChartDescription description = describe_chart_by_days(
        tab->chart_type().toStdString(), tab->time_period().toStdString(),
        {collection_.lists.price_history, collection_.lists.bullion_items, display_.currency, display_.rates,
         display_.symbol, screen_money_(), market_rule_of(*settings_)},
        {collection_.lists.bullion_items, collection_.lists.sales, collection_.daily_archive, live, display_.currency,
         display_.rates, display_.rates_date, screen_money_(), today, market_rule_of(*settings_)});
    if (!description.drawable) {
        // Damaged data: the chart area stays empty until a redraw succeeds.
        print_line("Could not draw the chart: " + description.problem);
        // Otherwise a later redraw_chart would bring back the chart from before the failure.
        shown_.reset();
        tab->show_chart({});
        return;
    }
    shown_ = description;
    // Each function holds its own copy of the description, so the drawing and its readout agree
    // even after shown_ is replaced or cleared.
    tab->show_chart([description] { return render_chart(description); },
                    [description, money = screen_money_()](double time_ms) {
                        return readout_at(description, time_ms, money);
                    });
}

void ChartsController::redraw_chart()
{
    if (!shown_)
        return;
    const MoneyFormat money = screen_money_();
    // Only the label prefix and the masking are renewed. The figures stay those of the last
    // update_chart, so changed prices or holdings do not show until that runs again.
    shown_->value_label_prefix = value_label_prefix(money);
    shown_->values_hidden = money.is_masked();
    // The copies must be taken after the two assignments above, or they would carry the old prefix
    // and masking.
    tab_->show_chart([description = *shown_] { return render_chart(description); },
                     [description = *shown_, money](double time_ms) { return readout_at(description, time_ms, money); });
}

}  // namespace velmora
