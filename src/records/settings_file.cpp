// SPDX-License-Identifier: GPL-3.0-or-later
#include "records/settings_file.h"

#include <cmath>
#include <filesystem>

#include "json/json_reader.h"
#include "json/json_writer.h"
#include "files/local_time.h"

namespace velmora {
namespace {

// Gives typed access to one JSON document of user choices: a getter looks its key up afresh on
// each call and falls back when the value is absent or of the wrong kind, while a setter writes
// into that same document. Nothing is cached beside the document, so members no getter knows are
// written back with the rest. Setters change memory only; a change lasts once save_settings has
// written the document. load_settings puts a document in place only after the text was read,
// parsed and found to be an object, so a failure leaves defaults and an error.
constexpr const char* kRatesKey = "exchange_rates";
constexpr const char* kBuyBackKey = "buy_back_percent";
constexpr const char* kReadableAmountsKey = "readable_amounts";
constexpr const char* kPriceSourcesKey = "price_sources";
constexpr const char* kKeepChoicesKey = "keep_currency_and_theme";
constexpr const char* kKeptChoicesKey = "kept_choices";
constexpr const char* kDiscreetModeKey = "discreet_mode";
constexpr const char* kValueAtMarketKey = "value_at_market";
constexpr const char* kLastEncryptedBackupKey = "last_encrypted_backup";

// Null both for a missing key and for a value that is not an object, so readers need a single test
// before looking inside.
const JsonValue* object_at(const JsonValue& document, const char* key)
{
    const JsonValue* found = document.find(key);
    return found && found->is_object() ? found : nullptr;
}

// For writing: a missing member, or one that is not an object, is replaced by an empty object, so
// the reference has something to point at. It points into the document, so finish with it before
// setting other keys there.
JsonValue& object_for(JsonValue& document, const char* key)
{
    JsonValue* found = document.find(key);
    if (!found || !found->is_object()) {
        document.set(key, JsonValue::object());
        found = document.find(key);
    }
    return *found;
}

}  // namespace

std::optional<SavedRates> Settings::saved_rates() const
{
    const JsonValue* kept = object_at(document_, kRatesKey);
    if (!kept)
        return std::nullopt;
    const JsonValue* date = kept->find("date");
    const JsonValue* rates = kept->find("rates");
    // A date that is not text or not on the calendar discards the whole set, so a caller never
    // gets rates without the day they are from.
    if (!date || !date->is_text() || !is_calendar_date(date->as_text()) || !rates || !rates->is_object())
        return std::nullopt;
    SavedRates saved{std::string(date->as_text()), {}, {}};
    if (const JsonValue* source = kept->find("source"); source && source->is_text())
        saved.source = std::string(source->as_text());
    // A bad rate drops only itself: {"EUR": 0.9, "GBP": 0, "NZD": "x"} gives EUR alone.
    for (const JsonMember& member : rates->members())
        if (member.value.is_number() && std::isfinite(member.value.as_double()) && member.value.as_double() > 0)
            saved.rates[member.key.str()] = member.value.as_double();
    if (saved.rates.empty())
        return std::nullopt;
    return saved;
}

void Settings::set_saved_rates(const SavedRates& saved)
{
    JsonValue& kept = object_for(document_, kRatesKey);
    kept.set("date", JsonValue::text(saved.date));
    // Built anew rather than merged, so a currency absent from the new set does not linger with a
    // rate from another day.
    JsonValue rates = JsonValue::object();
    for (const auto& [code, rate] : saved.rates)
        rates.set(code, JsonValue::real(rate));
    kept.set("rates", std::move(rates));
    if (!saved.source.empty())
        kept.set("source", JsonValue::text(saved.source));
}

double Settings::buy_back_percent(const std::string& metal) const
{
    const JsonValue* percents = object_at(document_, kBuyBackKey);
    const JsonValue* percent = percents ? percents->find(metal) : nullptr;
    if (!percent || !percent->is_number())
        return 100.0;
    const double value = percent->as_double();
    // Both limits count: 0 and 200 are returned as stored, while -1 or 200.5 reads as 100. The
    // setter does not check its argument, so the range is enforced here.
    return value >= 0 && value <= 200 ? value : 100.0;
}

void Settings::set_buy_back_percent(const std::string& metal, double percent)
{
    object_for(document_, kBuyBackKey).set(metal, JsonValue::real(percent));
}

bool Settings::readable_amounts() const { return flag(kReadableAmountsKey); }

void Settings::set_readable_amounts(bool on)
{
    document_.set(kReadableAmountsKey, JsonValue::boolean(on));
}

bool Settings::keep_choices() const { return flag(kKeepChoicesKey); }

void Settings::set_keep_choices(bool on) { document_.set(kKeepChoicesKey, JsonValue::boolean(on)); }

std::optional<std::string> Settings::owner_name() const
{
    const JsonValue* name = document_.find("owner_name");
    // An empty text passes and is returned as a value, which keeps "asked and left out" apart from
    // "not asked yet".
    if (!name || !name->is_text())
        return std::nullopt;
    return std::string(name->as_text());
}

void Settings::set_owner_name(const std::string& name) { document_.set("owner_name", JsonValue::text(name)); }

bool Settings::value_at_market() const { return flag(kValueAtMarketKey); }

void Settings::set_value_at_market(bool on) { document_.set(kValueAtMarketKey, JsonValue::boolean(on)); }

bool Settings::discreet_mode() const { return flag(kDiscreetModeKey); }

void Settings::set_discreet_mode(bool on) { document_.set(kDiscreetModeKey, JsonValue::boolean(on)); }

// On only for a JSON true: a missing key, the text "true" or the number 1 reads as off.
bool Settings::flag(const char* key) const
{
    const JsonValue* on = document_.find(key);
    return on && on->is_bool() && on->as_bool();
}

std::string Settings::tax_year_start() const
{
    const JsonValue* start = document_.find("tax_year_start");
    return start && start->is_text() ? std::string(start->as_text()) : std::string();
}

void Settings::set_tax_year_start(const std::string& month_day)
{
    document_.set("tax_year_start", JsonValue::text(month_day));
}

int Settings::long_term_days() const
{
    const JsonValue* days = document_.find("long_term_days");
    // Accepts 1 to 36600; 0 means not set, so a stored -5 or 40000 reads as 0 too. The range is
    // tested before the cast, so the value fits an int.
    return days && days->is_integer() && days->as_integer() > 0 && days->as_integer() <= 36600
               ? static_cast<int>(days->as_integer())
               : 0;
}

void Settings::set_long_term_days(int days) { document_.set("long_term_days", JsonValue::integer(days)); }

std::string Settings::cost_method() const
{
    const JsonValue* method = document_.find("cost_method");
    return method && method->is_text() ? std::string(method->as_text()) : std::string();
}

void Settings::set_cost_method(const std::string& key) { document_.set("cost_method", JsonValue::text(key)); }

std::vector<std::pair<std::string, JsonValue>> Settings::import_presets() const
{
    std::vector<std::pair<std::string, JsonValue>> presets;
    const JsonValue* kept = document_.find("import_presets");
    // The null and kind tests sit in the loop condition, so a missing or wrong member simply
    // yields an empty list.
    for (size_t m = 0; kept && kept->is_object() && m < kept->member_count(); ++m)
        presets.emplace_back(kept->key_at(m).str(), kept->value_at(m));
    return presets;
}

void Settings::set_import_preset(const std::string& name, JsonValue preset)
{
    // Works on a copy of the kept presets and stores it back whole, which carries the presets
    // under other names along. A member that is not an object is replaced by a new one.
    JsonValue kept = document_.find("import_presets") && document_.find("import_presets")->is_object()
                         ? *document_.find("import_presets")
                         : JsonValue::object();
    kept.set(name, std::move(preset));
    document_.set("import_presets", std::move(kept));
}

bool Settings::mask_location_names() const { return flag("mask_location_names"); }

void Settings::set_mask_location_names(bool on) { document_.set("mask_location_names", JsonValue::boolean(on)); }

std::optional<std::int64_t> Settings::last_location_id() const
{
    const JsonValue* id = document_.find("last_location_id");
    if (!id || !id->is_integer())
        return std::nullopt;
    return id->as_integer();
}

// None removes the key instead of storing a null, and the getter then finds nothing and returns
// none.
void Settings::set_last_location_id(std::optional<std::int64_t> id)
{
    if (id)
        document_.set("last_location_id", JsonValue::integer(*id));
    else
        document_.remove("last_location_id");
}

std::optional<std::time_t> Settings::last_encrypted_backup() const
{
    const JsonValue* when = document_.find(kLastEncryptedBackupKey);
    if (!when || !when->is_text())
        return std::nullopt;
    return moment_of_stamp(when->as_text());
}

void Settings::set_last_encrypted_backup(std::time_t moment)
{
    // The getter hands this text to moment_of_stamp, so the pattern written here and the form read
    // there must change together.
    document_.set(kLastEncryptedBackupKey, JsonValue::text(format_local_time(moment, kStampPattern)));
}

namespace {

// Any gap on the way, at either level, gives "". It does not look at keep_choices(); whether the
// kept values apply is for the caller to decide.
std::string kept_text(const JsonValue& document, const char* key)
{
    const JsonValue* kept = object_at(document, kKeptChoicesKey);
    const JsonValue* value = kept ? kept->find(key) : nullptr;
    return value && value->is_text() ? std::string(value->as_text()) : std::string();
}

}  // namespace

std::string Settings::kept_currency() const { return kept_text(document_, "currency"); }
std::string Settings::kept_theme() const { return kept_text(document_, "theme"); }

void Settings::set_kept_choices(const std::string& currency, const std::string& theme)
{
    JsonValue& kept = object_for(document_, kKeptChoicesKey);
    kept.set("currency", JsonValue::text(currency));
    kept.set("theme", JsonValue::text(theme));
}

bool Settings::price_source_enabled(const std::string& key) const
{
    const JsonValue* sources = object_at(document_, kPriceSourcesKey);
    const JsonValue* on = sources ? sources->find(key) : nullptr;
    // The opposite default to flag(): only a stored false turns a source off, so one the file has
    // never mentioned is asked.
    return !on || !on->is_bool() || on->as_bool();
}

void Settings::set_price_source_enabled(const std::string& key, bool on)
{
    object_for(document_, kPriceSourcesKey).set(key, JsonValue::boolean(on));
}

SettingsLoad load_settings(const std::string& path)
{
    SettingsLoad load;
    std::error_code ec;
    // The overload taking an error code does not throw. A first run, with no file yet, ends here
    // with defaults and no error.
    if (!std::filesystem::exists(path, ec))
        return load;
    const ReadResult read = read_whole_file(path);
    if (!read.ok) {
        load.error = read.error;
        return load;
    }
    JsonParseResult parsed = parse_json(read.content);
    if (!parsed.ok) {
        load.error = parsed.error + ": '" + path + "'";
        return load;
    }
    // Valid JSON such as [] or 5 is refused too, because the getters and setters work by key.
    if (!parsed.value.is_object()) {
        load.error = "expected an object of settings: '" + path + "'";
        return load;
    }
    load.settings.set_document(std::move(parsed.value));
    return load;
}

FileResult save_settings(const std::string& path, const Settings& settings)
{
    // Writes the whole document, not only what changed, so of two Settings loaded from one file
    // the last saved decides every key.
    return write_file_atomically(path, write_json(settings.document()));
}

}  // namespace velmora
