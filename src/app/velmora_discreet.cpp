// SPDX-License-Identifier: GPL-3.0-or-later
// Discreet mode: amounts masked on screen for as long as someone may be looking.
#include <QAction>
#include <QMainWindow>

#include "app/velmora.h"

namespace velmora {

void Velmora::set_discreet_mode(bool on)
{
    if (on == discreet_mode()) {
        show_discreet_mode();
        return;
    }
    settings_->set_discreet_mode(on);
    settings_.keep_chosen();
    exports_.forget_discreet_agreement();
    show_discreet_mode();
    show_price_label();
    refresh_display();
    charts_.redraw_chart();
    refresh_history();
}

void Velmora::show_discreet_mode()
{
    if (discreet_action_)
        discreet_action_->setChecked(discreet_mode());
}

}  // namespace velmora
