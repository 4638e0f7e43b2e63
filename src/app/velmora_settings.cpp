// SPDX-License-Identifier: GPL-3.0-or-later
// The Settings tab, the price sources' states, the exchange-rate update, and
// what the dialogs are given in place of the application object.
#include <QMainWindow>

#include <ctime>

#include "app/price_feed.h"
#include "app/theme.h"
#include "app/velmora.h"
#include "platform/prompts.h"
#include "present/about_texts.h"
#include "present/price_provenance.h"
#include "prices/price_sources.h"
#include "views/settings_tab.h"

namespace velmora {

// Hands the Settings tab a set of callbacks into this object, then keeps the tab's source states
// and the exchange rates current. A rate update runs in the price feed's worker, and its result
// comes back through a callback that adopts the rates before the table is rebuilt from them. The
// small forwarding methods let a holder of this object reach maintenance_, and dialog_context
// gathers what a dialog works with.
void Velmora::setup_settings_tab()
{
    // Filled by position: two callbacks of the same signature, such as the backup and the restore,
    // would still compile if swapped.
    SettingsTab::Actions actions{
        [this] { maintenance_.create_backup_now(); },
        [this] { maintenance_.restore_backup(); },
        [this] { maintenance_.show_invoice_manager(); },
        [this] { maintenance_.cleanup_invoices(); },
        [this] { maintenance_.cleanup_attachments(); },
        [this] { maintenance_.generate_sample_data(); },
        [this] { update_exchange_rates(); },
        [this](const QString& theme) { choose_theme(theme); },
        [this](size_t metal) { return buy_back_percent(metal); },
        [this](size_t metal, double percent) { set_buy_back_percent(metal, percent); },
        [this] { return readable_amounts(); },
        [this](bool on) { set_readable_amounts(on); },
        [this] { return settings_->value_at_market(); },
        [this](bool on) {
            // Every value on screen follows the rule: the table, the History tab, the chart.
            settings_->set_value_at_market(on);
            settings_.keep_chosen();
            // Comes after the rule is set, because the rebuild reads the market rule when it
            // values the rows.
            refresh_display();
            charts_.redraw_chart();
        },
        {[this](size_t source) { return settings_->price_source_enabled(kPriceSourceKeys.at(source)); },
         [this](size_t source, bool on) { set_source_enabled(source, on); }, [this] { test_sources(); }},
        [this] { return settings_->keep_choices(); },
        [this](bool on) { set_keep_choices(on); },
        QString::fromStdString(theme_),
        [this] { vault_.export_encrypted_backup(); },
        [this] { vault_.restore_encrypted_backup(); },
    };
    settings_frame = new SettingsTab(kVersion, std::move(actions), notebook);
    // Needs settings_frame from the line above; without it the call does nothing.
    vault_.show_last_encrypted_backup();
}

// Does nothing until both the tab and the feed exist, so it may be called early.
void Velmora::show_source_states()
{
    if (!settings_frame || !price_feed)
        return;
    std::vector<std::string> lines;
    // One moment for the whole list, so the states are worded against the same clock reading.
    const std::time_t now = std::time(nullptr);
    for (const SourceHealth& health : price_feed->sources().health)
        lines.push_back(source_state_text(health.state(), now));
    static_cast<SettingsTab*>(settings_frame)->price_sources()->show_states(lines);
}

void Velmora::update_exchange_rates()
{
    set_status(QStringLiteral("Updating exchange rates..."));
    price_feed->start_exchange_rate_worker(display_.rates, [this](const RatesResult& result) {
        // Before the check of the result, so that a failed update shows its source states too.
        show_source_states();
        if (!result.ok) {
            platform.prompts.error(root, QStringLiteral("Error"),
                                   QStringLiteral("Could not update exchange rates: ") + QString::fromStdString(result.error));
            return;
        }
        adopt_rates({result.rates, result.date, result.source});
        refresh_display();  // the table converts at the new rates at once
        platform.prompts.information(root, QStringLiteral("Info"),
                                     QStringLiteral("Exchange rates updated from online source"));
        // Set last, because refresh_display writes to the status line itself.
        set_status(QString::fromStdString(rates_updated_text({display_.rates, display_.rates_date, display_.rates_source})));
    });
}

std::optional<std::string> Velmora::restore_collection(const RestorePlan& plan)
{
    return maintenance_.restore_collection(plan);
}

void Velmora::open_invoices_folder() { maintenance_.open_invoices_folder(); }

bool Velmora::refuse_attachment_deletion(QWidget* parent) { return maintenance_.refuse_attachment_deletion(parent); }

DialogContext Velmora::dialog_context()
{
    // Filled by position, in the order of DialogContext's fields.
    return {collection, paths, platform.prompts, platform.desktop, root, display_.currency, *this, discreet_mode()};
}

}  // namespace velmora
