// SPDX-License-Identifier: GPL-3.0-or-later
// Sales, the settings kept beside the data files, and the exchange rates
// every figure uses.
#include <QMainWindow>

#include <ctime>

#include "app/theme.h"
#include "app/velmora.h"
#include "dialogs/record_sale_dialog.h"
#include "platform/prompts.h"
#include "ledger/settings_checks.h"
#include "store/console.h"
#include "store/local_time.h"
#include "views/portfolio_tab.h"
#include "views/settings_tab.h"

namespace velmora {

// Restores the kept settings and exchange rates at start and passes later changes on to be kept.
// Setters write to settings_, have it kept, and then redraw whatever shows the value. Rates reach
// display_ either from the kept settings or through adopt_rates(), which also hands them back for
// keeping and updates the notes on screen. Recording a sale goes from the table selection to an
// index and then to the dialog.
void Velmora::load_settings()
{
    const CheckedSettings checked = settings_.load();
    if (settings_->keep_choices()) {
        const std::string currency = settings_->kept_currency();
        // A kept code that is not in the list matches nothing, and the currency already in
        // display_ stays.
        for (const char* code : kCurrencyCodes)
            if (currency == code)
                display_.currency = currency;
        const std::string theme = settings_->kept_theme();
        if (theme == "Light" || theme == "Dark") {
            theme_ = theme;
            apply_theme(QString::fromStdString(theme));
        }
    }
    const RateBasis kept = kept_rates(checked.rates);
    display_.rates = kept.rates;
    display_.rates_date = kept.date;
    display_.rates_source = kept.source;
    const RateBasis newer = newer_rates(kept, collection.daily_archive);
    // The kept rates are already in display_ here. Equal dates change nothing, so the same rates
    // are not handed back for keeping at every start.
    if (newer.date > kept.date)
        adopt_rates(newer);
}

void Velmora::adopt_rates(const RateBasis& basis)
{
    display_.rates = basis.rates;
    display_.rates_date = basis.date;
    display_.rates_source = basis.source;
    settings_->set_saved_rates(saved_form(basis));
    settings_.keep();
    show_rates_note();
}

void Velmora::show_rates_note()
{
    // Rates can be adopted before the tabs exist, so the two frames are tested separately. An
    // empty date brings up the built-in note, and any other date passes an empty string, which
    // replaces it.
    if (main_frame)
        main_frame->set_rates_status(display_.rates_date.empty() ? QString::fromLatin1(kBuiltInRatesNote) : QString());
    if (settings_frame) {
        std::vector<std::vector<std::string>> rows;
        for (const RateRow& row : rates_in_use({display_.rates, display_.rates_date, display_.rates_source}))
            rows.push_back({row.code, row.rate, row.day, row.source});
        static_cast<SettingsTab*>(settings_frame)->show_rates(rows);
    }
}

// at() throws on a metal index outside kMetalNames instead of reading past its end.
double Velmora::buy_back_percent(size_t metal) const { return settings_->buy_back_percent(kMetalNames.at(metal)); }

void Velmora::set_buy_back_percent(size_t metal, double percent)
{
    // An unchanged percentage returns early, which spares both the save and the rebuilding of the
    // history.
    if (percent == buy_back_percent(metal))
        return;
    settings_->set_buy_back_percent(kMetalNames.at(metal), percent);
    settings_.keep_chosen();
    refresh_history();
}

MoneyFormat Velmora::screen_money() const
{
    const MoneyFormat money = readable_amounts() ? MoneyFormat::readable(display_.currency) : MoneyFormat(display_.symbol);
    // Masking is applied last, so discreet mode covers the readable format and the symbol format
    // alike.
    return discreet_mode() ? money.masked() : money;
}

void Velmora::set_readable_amounts(bool on)
{
    if (on == readable_amounts())
        return;
    settings_->set_readable_amounts(on);
    settings_.keep_chosen();
    // The price label, the table and the chart are refreshed by separate calls. Leaving one out
    // would keep the old number format in that place.
    show_price_label();
    refresh_display();
    charts_.redraw_chart();
}

void Velmora::choose_theme(const QString& theme)
{
    theme_ = theme.toStdString();
    apply_theme(theme);
    keep_choices();
}

void Velmora::set_keep_choices(bool on)
{
    // The switch is set first because keep_choices() reads it. When turned on, the present
    // currency and theme are stored at once; when turned off, keep_choices() returns early and the
    // last call alone keeps the new state of the switch.
    settings_->set_keep_choices(on);
    keep_choices();
    settings_.keep_chosen();
}

void Velmora::keep_choices()
{
    if (!settings_->keep_choices())
        return;
    settings_->set_kept_choices(display_.currency, theme_);
    settings_.keep_chosen();
}

void Velmora::record_sale_selected()
{
    if (const auto index = selected_item_or_warn(QStringLiteral("Please select an item to sell")))
        show_record_sale_dialog(*index);
}

void Velmora::show_record_sale_dialog(size_t item_index)
{
    if (item_index >= holdings().size() || !holdings()[item_index].is_object())
        return;
    auto* dialog = new RecordSaleDialog(dialog_context(), item_index);
    dialog->show();
}

}  // namespace velmora
