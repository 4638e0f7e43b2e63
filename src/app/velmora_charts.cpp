// SPDX-License-Identifier: GPL-3.0-or-later
// The Charts tab: one chart at a time, drawn when the user asks.
#include <QChart>
#include <QTabWidget>

#include "app/velmora.h"
#include "present/chart_readout.h"
#include "store/console.h"
#include "present/chart_contents.h"
#include "views/chart_renderer.h"
#include "views/charts_tab.h"

namespace velmora {
namespace {

// Draws the chosen chart on request and remembers its description in shown_chart_. update_chart
// describes the chart afresh from the collection, while redraw_chart reuses the remembered
// description and changes just how money is shown. An empty shown_chart_ means there is nothing to
// redraw.
ChartsTab* charts_tab(QWidget* page) { return static_cast<ChartsTab*>(page); }

}  // namespace

void Velmora::setup_charts_tab()
{
    charts_frame = new ChartsTab([this] { update_chart(); }, notebook);
    create_empty_chart();
}

void Velmora::create_empty_chart()
{
    shown_chart_.reset();
    charts_tab(charts_frame)->show_chart(placeholder_chart);
}

void Velmora::update_chart()
{
    ChartsTab* tab = charts_tab(charts_frame);
    const ChartDescription description =
        describe_chart(tab->chart_type().toStdString(), tab->time_period().toStdString(),
                       {collection.lists.price_history, holdings(), display_.currency, display_.rates, display_.symbol,
                        screen_money(), market_rule_of(*settings_)});
    if (!description.drawable) {
        // Damaged data: the chart area stays empty until a redraw succeeds.
        print_line("Could not draw the chart: " + description.problem);
        // Forgetting the earlier chart stops a later redraw_chart from bringing it back over the
        // empty area.
        shown_chart_.reset();
        tab->show_chart({});
        return;
    }
    shown_chart_ = description;
    // Both callbacks hold their own copy of the description, since the tab may call them after
    // this method has returned.
    tab->show_chart([description] { return render_chart(description); },
                    [description, money = screen_money()](double time_ms) { return readout_at(description, time_ms, money); });
}

void Velmora::redraw_chart()
{
    if (!shown_chart_)
        return;
    // The figures stay as update_chart described them; the label prefix and the masking follow the
    // present display.
    shown_chart_->value_label_prefix = value_label_prefix(screen_money());
    shown_chart_->values_hidden = screen_money().is_masked();
    charts_tab(charts_frame)->show_chart(
        [description = *shown_chart_] { return render_chart(description); },
        [description = *shown_chart_, money = screen_money()](double time_ms) { return readout_at(description, time_ms, money); });
}

}  // namespace velmora
