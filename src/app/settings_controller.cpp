// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/settings_controller.h"

#include "app/kept_settings.h"
#include "app/theme.h"
#include "collection/collection.h"
#include "prices/metal_prices.h"
#include "present/about_texts.h"

namespace velmora {

// Carries each choice of the Settings tab to the kept settings, the display state and the views
// that depend on it. Setters reached through settings_-> change a value, and keep or keep_chosen
// follows to keep it. load goes the other way at startup, building one display state from what was
// kept. Currency and theme are remembered only while keep_choices is on.
SettingsController::SettingsController(Collection& collection, Display& display, KeptSettings& settings, Hooks hooks)
    : collection_(collection), display_(display), settings_(settings), hooks_(std::move(hooks))
{
}

// Fills in the actions this controller answers and leaves the others as the caller set them. The
// actions capture this, so the controller must outlive the tab's use of them.
SettingsTab* SettingsController::make_tab(QWidget* parent, SettingsTab::Actions actions)
{
    actions.apply_theme = [this](const QString& theme) { choose_theme(theme); };
    actions.buy_back_percent = [this](size_t metal) { return buy_back_percent(metal); };
    actions.set_buy_back_percent = [this](size_t metal, double percent) { set_buy_back_percent(metal, percent); };
    actions.readable_amounts = [this] { return display_.state().readable; };
    actions.set_readable_amounts = [this](bool on) { set_readable_amounts(on); };
    actions.value_at_market = [this] { return settings_->value_at_market(); };
    actions.set_value_at_market = [this](bool on) { set_value_at_market(on); };
    actions.keep_choices = [this] { return settings_->keep_choices(); };
    actions.set_keep_choices = [this](bool on) { set_keep_choices(on); };
    actions.theme = QString::fromStdString(display_.state().theme);
    tab_ = new SettingsTab(kVersion, std::move(actions), parent);
    return tab_;
}

void SettingsController::load()
{
    const CheckedSettings checked = settings_.load();
    DisplayState state = display_.state();
    if (settings_->keep_choices()) {
        const std::string currency = settings_->kept_currency();
        // A kept currency is taken only if it is one of the known codes; otherwise the display's
        // present currency stays. The theme below is checked the same way.
        for (const char* code : kCurrencyCodes)
            if (currency == code)
                state.currency = currency;
        const std::string theme = settings_->kept_theme();
        if (theme == "Light" || theme == "Dark") {
            state.theme = theme;
            apply_theme(QString::fromStdString(theme));
        }
    }
    const RateBasis kept = kept_rates(checked.rates);
    state.rates = kept.rates;
    state.rates_date = kept.date;
    state.rates_source = kept.source;
    state.readable = settings_->readable_amounts();
    state.discreet = settings_->discreet_mode();
    // The kept state goes to the display before newer rates are adopted; the other way round, take
    // would put the older rates back.
    display_.take(state);
    const RateBasis newer = newer_rates(kept, collection_.daily_archive);
    // Only a strictly later day replaces the kept rates, so an archive of the same day causes no
    // new save.
    if (newer.date > kept.date)
        adopt_rates(newer);
}

// The display gets the rates first because show_rates_note reads them back from its state.
void SettingsController::adopt_rates(const RateBasis& basis)
{
    display_.set_rates(basis);
    settings_->set_saved_rates(saved_form(basis));
    settings_.keep();
    show_rates_note();
}

void SettingsController::show_rates_note()
{
    const DisplayState& state = display_.state();
    // The empty text clears the note once dated rates are in use.
    hooks_.show_rates_status(state.rates_date.empty() ? QString::fromLatin1(kBuiltInRatesNote) : QString());
    // Rates can change before make_tab has run; the table is then skipped.
    if (tab_) {
        std::vector<std::vector<std::string>> rows;
        for (const RateRow& row : rates_in_use(state.rate_basis()))
            rows.push_back({row.code, row.rate, row.day, row.source});
        tab_->show_rates(rows);
    }
}

MarketRule SettingsController::market_rule() const { return market_rule_of(*settings_); }

double SettingsController::buy_back_percent(size_t metal) const
{
    return settings_->buy_back_percent(kMetalNames.at(metal));
}

void SettingsController::set_buy_back_percent(size_t metal, double percent)
{
    // An unchanged percentage causes neither a save nor a rebuilt history.
    if (percent == buy_back_percent(metal))
        return;
    settings_->set_buy_back_percent(kMetalNames.at(metal), percent);
    settings_.keep_chosen();
    hooks_.refresh_history();
}

void SettingsController::set_value_at_market(bool on)
{
    // Every value on screen follows the rule: the table, the History tab, the chart.
    settings_->set_value_at_market(on);
    settings_.keep_chosen();
    hooks_.refresh_display();
    hooks_.redraw_chart();
}

void SettingsController::set_readable_amounts(bool on)
{
    if (on == display_.state().readable)
        return;
    settings_->set_readable_amounts(on);
    settings_.keep_chosen();
    display_.set_readable(on);
}

void SettingsController::set_discreet_mode(bool on)
{
    // An unchanged mode is shown again but not saved.
    if (on == display_.state().discreet) {
        hooks_.show_discreet_mode();
        return;
    }
    settings_->set_discreet_mode(on);
    settings_.keep_chosen();
    display_.set_discreet(on);
}

// The display must have the new theme before keep_choices runs, which copies it from the display
// state.
void SettingsController::choose_theme(const QString& theme)
{
    display_.set_theme(theme.toStdString());
    apply_theme(theme);
    keep_choices();
}

// The switch is set first because keep_choices reads it. When turned off, keep_choices returns
// early, and the last line is what saves the switch itself.
void SettingsController::set_keep_choices(bool on)
{
    settings_->set_keep_choices(on);
    keep_choices();
    settings_.keep_chosen();
}

void SettingsController::keep_choices()
{
    if (!settings_->keep_choices())
        return;
    settings_->set_kept_choices(display_.state().currency, display_.state().theme);
    settings_.keep_chosen();
}

}  // namespace velmora
