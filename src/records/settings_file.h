// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <ctime>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "files/file_io.h"
#include "json/json_value.h"

namespace velmora {

// Exchange rates as last fetched or found in the daily archive: units of
// each currency per US dollar, and the day they are from.
struct SavedRates {
    std::string date;  // "YYYY-MM-DD"
    std::map<std::string, double> rates;
    std::string source;  // who gave them: "quotes service", "ECB reference rate", "daily archive"; "" when unknown
};

// The user's choices beside the data files (settings.json). Keys this
// version does not know are kept as they were.
class Settings {
public:
    std::optional<SavedRates> saved_rates() const;
    void set_saved_rates(const SavedRates& rates);

    // What a dealer pays back for a metal, in percent of its value; 100
    // unless set to a number from 0 to 200.
    double buy_back_percent(const std::string& metal) const;
    void set_buy_back_percent(const std::string& metal, double percent);

    // Screen amounts with thousands separators and the currency's own
    // symbol; off unless set.
    bool readable_amounts() const;
    void set_readable_amounts(bool on);

    // The display currency and theme of the last run, used at the next start
    // only while this is on (off unless set).
    bool keep_choices() const;
    void set_keep_choices(bool on);
    std::string kept_currency() const;  // "" when none
    std::string kept_theme() const;
    void set_kept_choices(const std::string& currency, const std::string& theme);

    // The owner's name on the valuation report; none until asked ("" when left out).
    std::optional<std::string> owner_name() const;
    void set_owner_name(const std::string& name);

    // Amounts masked on screen; off unless set.
    // "Value graded coins at their market value": any holding given a
    // market value is worth it on screen, not its fine metal.
    bool value_at_market() const;
    void set_value_at_market(bool on);
    bool discreet_mode() const;
    void set_discreet_mode(bool on);

    // When the last encrypted backup was written (a local stamp in the file).
    std::optional<std::time_t> last_encrypted_backup() const;
    void set_last_encrypted_backup(std::time_t moment);

    // Whether a price source ("quotes", "spot", "ecb") is asked; on unless turned off.
    bool price_source_enabled(const std::string& key) const;
    void set_price_source_enabled(const std::string& key, bool on);

    // Location names hidden on screen (the By Location table, the status
    // line); off unless set.
    bool mask_location_names() const;
    void set_mask_location_names(bool on);
    // Where the last holding added was placed, for the next one.
    std::optional<std::int64_t> last_location_id() const;
    void set_last_location_id(std::optional<std::int64_t> id);

    // The tax figures' rules as kept: the tax year's first day ("04-06"),
    // the days held for a long-term gain, the method of a sale naming none;
    // each "" or 0 when not set (see tax_rules_of).
    std::string tax_year_start() const;
    void set_tax_year_start(const std::string& month_day);
    int long_term_days() const;
    void set_long_term_days(int days);
    std::string cost_method() const;
    void set_cost_method(const std::string& key);

    // The import mappings the user kept, by name (each as preset_record makes it).
    std::vector<std::pair<std::string, JsonValue>> import_presets() const;
    void set_import_preset(const std::string& name, JsonValue preset);

    const JsonValue& document() const { return document_; }
    void set_document(JsonValue document) { document_ = std::move(document); }

private:
    bool flag(const char* key) const;

    JsonValue document_ = JsonValue::object();
};

struct SettingsLoad {
    Settings settings;
    // Why the file could not be read; the settings are then the defaults.
    std::optional<std::string> error;
};

// A missing file gives the defaults and no error.
SettingsLoad load_settings(const std::string& path);
FileResult save_settings(const std::string& path, const Settings& settings);

}  // namespace velmora
