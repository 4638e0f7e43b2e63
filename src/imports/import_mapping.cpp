// SPDX-License-Identifier: GPL-3.0-or-later
#include "imports/import_mapping.h"

#include <algorithm>
#include <cctype>

#include "prices/currency.h"

namespace velmora {
namespace {

// Decides what each column of an imported file holds, from its heading, and turns such mappings
// into JSON records and back. likely_preset picks a preset by how many of its headings the file
// has; map_headings then applies it, falling back on field_by_words for headings the preset does
// not name. Headings are compared after normalised, so case, punctuation and spacing do not
// matter. The label and key tables are indexed by the value of ImportField, so their order must
// follow the enum.
constexpr std::array<const char*, kImportFieldCount> kLabels = {
    "Leave out", "Item name", "Metal", "Quantity", "Weight", "Weight unit", "Purity", "Purchase price",
    "Purchase currency", "Purchase date", "Notes", "Add to notes", "Grading service", "Grade",
    "Certificate number", "Serial number", "Storage location"};
// Saved presets hold these keys. If one is renamed, preset_of_record no longer knows it and drops
// the columns saved under it.
constexpr std::array<const char*, kImportFieldCount> kKeys = {
    "leave_out", "name", "metal", "quantity", "weight", "weight_unit", "purity", "price", "currency",
    "purchase_date", "notes", "add_to_notes", "grading_service", "grade", "cert_number", "serial_number",
    "location"};

// Lower case, letters and digits only, words one space apart: "Weight(oz)" is "weight oz".
std::string normalised(std::string_view text)
{
    std::string out;
    bool space = false;
    for (unsigned char c : text) {
        // '#' is kept because some headings lean on it: "N#" becomes "n#" and "PCGS #" becomes
        // "pcgs #".
        if (std::isalnum(c) || c == '#') {
            // A gap is written only when another kept character follows, so none is left at either
            // end.
            if (space && !out.empty())
                out += ' ';
            out += static_cast<char>(std::tolower(c));
            space = false;
        } else {
            space = true;
        }
    }
    return out;
}

// What is in a heading's brackets: "Buying price (EUR)" gives "EUR".
std::string bracketed(std::string_view heading)
{
    const size_t open = heading.find_first_of("([");
    // The closing bracket is looked for after the opening one, so in "a) price (EUR)" the first
    // ")" is passed over. Round and square brackets are not told apart.
    const size_t close = heading.find_first_of(")]", open == std::string_view::npos ? 0 : open);
    if (open == std::string_view::npos || close == std::string_view::npos)
        return {};
    std::string inside(heading.substr(open + 1, close - open - 1));
    // If there are only spaces inside, the first erase removes them all, and the second then works
    // on an empty string without harm.
    inside.erase(0, inside.find_first_not_of(' '));
    inside.erase(inside.find_last_not_of(' ') + 1);
    return inside;
}

// The padding makes whole words match, also at either end: "unit" is found in "weight unit" but
// not in "united". A phrase of several words works too.
bool has_word(const std::string& words, std::string_view word)
{
    const std::string padded = " " + words + " ";
    return padded.find(" " + std::string(word) + " ") != std::string::npos;
}

// A heading no preset names, by its words.
ImportField field_by_words(std::string_view heading)
{
    const std::string w = normalised(heading);
    const auto any = [&w](std::initializer_list<std::string_view> words) {
        return std::any_of(words.begin(), words.end(), [&w](std::string_view word) { return has_word(w, word); });
    };
    // The first test that matches wins, so the order matters. "Weight unit" has to meet "unit"
    // before "weight", "Price currency" has to meet "currency" before "price", and "Item weight"
    // must be a weight before "item" makes it a name.
    if (any({"serial"}))
        return ImportField::SerialNumber;
    if (any({"cert", "certificate", "cert #"}))
        return ImportField::CertNumber;
    if (any({"authority", "service", "grader", "grading"}))
        return ImportField::GradingService;
    if (any({"grade"}))
        return ImportField::Grade;
    // "location" counts only as the whole heading. "Purchase location" is not where the piece is
    // kept, and with no other word to go by it is left out.
    if (any({"storage", "stored", "vault"}) || w == "location")
        return ImportField::Location;
    if (any({"unit"}))
        return ImportField::WeightUnit;
    if (any({"weight", "wt"}))
        return ImportField::Weight;
    if (any({"purity", "fineness", "fine"}))
        return ImportField::Purity;
    if (any({"qty", "quantity", "pieces", "count"}))
        return ImportField::Quantity;
    if (any({"currency"}))
        return ImportField::Currency;
    if (any({"price", "cost", "paid"}))
        return ImportField::Price;
    if (any({"date", "bought", "acquired"}))
        return ImportField::PurchaseDate;
    if (any({"metal"}))
        return ImportField::Metal;
    if (any({"name", "title", "item", "description"}))
        return ImportField::Name;
    if (any({"note", "notes", "comment", "comments"}))
        return ImportField::Notes;
    return ImportField::LeaveOut;
}

}  // namespace

// at throws std::out_of_range for a value outside the table instead of reading past its end.
const char* import_field_label(ImportField field) { return kLabels.at(static_cast<size_t>(field)); }
const char* import_field_key(ImportField field) { return kKeys.at(static_cast<size_t>(field)); }

std::optional<ImportField> import_field_of_key(std::string_view key)
{
    // The position of the key is the enum value, which makes this the inverse of import_field_key.
    // The match is exact, letter case included.
    for (size_t f = 0; f < kKeys.size(); ++f)
        if (key == kKeys[f])
            return static_cast<ImportField>(f);
    return std::nullopt;
}

std::optional<WeightUnit> weight_unit_named(std::string_view text)
{
    // The whole text must be a known unit, not just one word of it. "Troy-Oz." is normalised to
    // "troy oz" and accepted; "5 oz" is not.
    const std::string w = normalised(text);
    if (w == "g" || w == "gram" || w == "grams" || w == "gr")
        return WeightUnit::Grams;
    // A plain "oz" or "ounce" is read as a troy ounce.
    if (w == "oz" || w == "ozt" || w == "troy oz" || w == "oz t" || w == "toz" || w == "troy ounce" ||
        w == "troy ounces" || w == "ounce" || w == "ounces" || w == "oz fine")
        return WeightUnit::TroyOunces;
    if (w == "kg" || w == "kilo" || w == "kilogram" || w == "kilograms")
        return WeightUnit::Kilograms;
    if (w == "lb" || w == "lbs" || w == "pound" || w == "pounds")
        return WeightUnit::Pounds;
    return std::nullopt;
}

double grams_per(WeightUnit unit)
{
    // Multiplying a weight by this gives grams: 2 troy ounces are 62.2069536 g. The return after
    // the switch is reached only by a value that is none of the enumerators.
    switch (unit) {
    case WeightUnit::Grams: return 1.0;
    case WeightUnit::TroyOunces: return 31.1034768;
    case WeightUnit::Kilograms: return 1000.0;
    case WeightUnit::Pounds: return 453.59237;
    }
    return 1.0;
}

// "Other" must stay last, because likely_preset falls back on the last entry.
std::vector<ImportPreset> builtin_presets()
{
    using F = ImportField;
    ImportPreset own{"This program's CSV",
                     {{"Name", F::Name}, {"Metal Type", F::Metal}, {"Quantity", F::Quantity},
                      {"Weight (grams)", F::Weight}, {"Purity", F::Purity}, {"Purchase Price", F::Price},
                      {"Purchase Currency", F::Currency}, {"Purchase Date", F::PurchaseDate}, {"Notes", F::Notes},
                      {"Grading Service", F::GradingService}, {"Grade", F::Grade}, {"Cert Number", F::CertNumber},
                      {"Location", F::Location}, {"Serial Number", F::SerialNumber}},
                     {}};
    // The other options keep their defaults: grams, gross weight, price per piece and US dollars.
    own.options.date_order = DateOrder::YearMonthDay;
    ImportPreset tracker{"Bullion tracker CSV",
                         {{"Date", F::PurchaseDate}, {"Metal", F::Metal}, {"Type", F::AddToNotes}, {"Name", F::Name},
                          {"Year", F::AddToNotes}, {"Qty", F::Quantity}, {"Weight(oz)", F::Weight},
                          {"Weight Unit", F::WeightUnit}, {"Purity", F::Purity}, {"Purchase Price", F::Price},
                          {"Purchase Location", F::AddToNotes}, {"Storage Location", F::Location},
                          {"N#", F::AddToNotes}, {"PCGS #", F::AddToNotes}, {"Grade", F::Grade},
                          {"Grading Authority", F::GradingService}, {"Cert #", F::CertNumber},
                          {"Serial Number", F::SerialNumber}, {"Notes", F::Notes}, {"UUID", F::LeaveOut}},
                         {}};
    // Its prices are for the whole line in US dollars, its weights fine troy ounces.
    tracker.options = {WeightUnit::TroyOunces, true, true, "USD", DateOrder::Unknown, DateOrder::MonthDayYear};
    ImportPreset catalogue{"Catalogue site CSV",
                           {{"Title", F::Name}, {"Year", F::AddToNotes}, {"Metal", F::Metal},
                            {"Quantity", F::Quantity}, {"Weight (g)", F::Weight}, {"Buying price", F::Price},
                            {"Acquisition place", F::AddToNotes}, {"Storage location", F::Location},
                            {"Acquisition date", F::PurchaseDate}, {"Note", F::Notes}},
                           {}};
    // The values go by position, in the order ImportOptions declares its members. The date order
    // is left Unknown so that the column itself is asked first; day first is only the fallback
    // when the column does not tell.
    catalogue.options = {WeightUnit::Grams, false, false, "EUR", DateOrder::Unknown, DateOrder::DayMonthYear};
    return {own, tracker, catalogue, ImportPreset{"Other", {}, {}}};
}

ImportMapping map_headings(const std::vector<std::string>& headings, const ImportPreset& preset)
{
    ImportMapping mapping;
    mapping.options = preset.options;
    for (const std::string& heading : headings) {
        const std::string key = normalised(heading);
        // A bracketed currency or unit is the heading's, not its name's: "Buying price (EUR)" is "Buying price".
        const std::string inside = bracketed(heading);
        // Without a bracket find_first_of gives npos, and min turns that into the whole heading.
        // "Weight (g)" has the key "weight g" and the bare form "weight", and a preset may name
        // either.
        const std::string bare = normalised(heading.substr(0, std::min(heading.find_first_of("(["), heading.size())));
        std::optional<ImportField> field;
        for (const auto& [named, named_field] : preset.headings)
            if (normalised(named) == key || normalised(named) == bare)
                field = named_field;
        // LeaveOut from the preset is an answer too: "UUID" is left out without its words having a
        // say. The words count only where no preset heading matched.
        const ImportField chosen = field.value_or(field_by_words(heading));
        mapping.fields.push_back(chosen);
        // The code in the brackets must match exactly, capitals included. It replaces the preset's
        // currency, and with several price columns the last one that names a currency wins.
        if (chosen == ImportField::Price)
            for (const char* code : kCurrencyCodes)
                if (inside == code)
                    mapping.options.currency = code;
        // "Weight (kg)" changes the unit to kilograms even if the preset says troy ounces.
        // Brackets that name no unit leave the option alone.
        if (chosen == ImportField::Weight)
            if (const auto unit = weight_unit_named(inside))
                mapping.options.unit = *unit;
    }
    return mapping;
}

size_t likely_preset(const std::vector<std::string>& headings, const std::vector<ImportPreset>& presets)
{
    // There must be at least one preset, as the last one is the answer when none fits well enough.
    size_t best = presets.size() - 1, best_found = 0;
    for (size_t p = 0; p < presets.size(); ++p) {
        if (presets[p].headings.empty())
            continue;
        size_t found = 0;
        for (const auto& heading : presets[p].headings) {
            const std::string named = normalised(heading.first);
            // any_of adds 0 or 1, so a preset heading counts once however many columns carry it.
            found += std::any_of(headings.begin(), headings.end(), [&named](const std::string& h) {
                const std::string bare = normalised(h.substr(0, std::min(h.find_first_of("(["), h.size())));
                return normalised(h) == named || bare == named;
            });
        }
        // Half is enough: a preset of 14 headings needs 7, one of 10 needs 5. On equal counts the
        // earlier preset stays.
        if (found * 2 >= presets[p].headings.size() && found > best_found) {
            best = p;
            best_found = found;
        }
    }
    return best;
}

JsonValue preset_record(const std::vector<std::string>& headings, const ImportMapping& mapping)
{
    JsonValue columns = JsonValue::object();
    // Headings and fields are paired by position; whatever one list has beyond the other is not
    // saved.
    for (size_t c = 0; c < headings.size() && c < mapping.fields.size(); ++c)
        columns.set(headings[c], JsonValue::text(import_field_key(mapping.fields[c])));
    JsonValue record = JsonValue::object();
    record.set("columns", std::move(columns));
    record.set("weight_unit", JsonValue::text(kWeightUnitLabels.at(static_cast<size_t>(mapping.options.unit))));
    record.set("fine_weight", JsonValue::boolean(mapping.options.fine_weight));
    record.set("price_is_total", JsonValue::boolean(mapping.options.price_is_total));
    record.set("currency", JsonValue::text(mapping.options.currency));
    // The date orders are saved as the enum's numbers, so reordering DateOrder would change the
    // meaning of records already saved. The weight unit is saved by its label and does not depend
    // on the order.
    record.set("date_order", JsonValue::integer(static_cast<int>(mapping.options.date_order)));
    record.set("usual_date_order", JsonValue::integer(static_cast<int>(mapping.options.usual_order)));
    return record;
}

std::optional<ImportPreset> preset_of_record(const std::string& name, const JsonValue& record)
{
    // Only a record without an object of columns is turned down. Anything else that is missing or
    // of the wrong type is skipped, and its option keeps the default from ImportOptions.
    const JsonValue* columns = record.is_object() ? record.find("columns") : nullptr;
    if (!columns || !columns->is_object())
        return std::nullopt;
    ImportPreset preset{name, {}, {}};
    for (size_t m = 0; m < columns->member_count(); ++m) {
        const JsonValue& value = columns->value_at(m);
        // A column with an unknown key is dropped, so map_headings will later judge that heading
        // by its words.
        if (const auto field = value.is_text() ? import_field_of_key(value.as_text()) : std::nullopt)
            preset.headings.emplace_back(columns->key_at(m).str(), *field);
    }
    const auto text = [&record](const char* key) {
        const JsonValue* v = record.find(key);
        return v && v->is_text() ? std::string(v->as_text()) : std::string();
    };
    const auto flag = [&record](const char* key) {
        const JsonValue* v = record.find(key);
        return v && v->is_bool() && v->as_bool();
    };
    for (size_t u = 0; u < kWeightUnitLabels.size(); ++u)
        if (text("weight_unit") == kWeightUnitLabels[u])
            preset.options.unit = static_cast<WeightUnit>(u);
    preset.options.fine_weight = flag("fine_weight");
    preset.options.price_is_total = flag("price_is_total");
    // Only a code from the program's own list is taken over; otherwise the currency stays at the
    // default, USD.
    for (const char* code : kCurrencyCodes)
        if (text("currency") == code)
            preset.options.currency = code;
    // The range is checked before the cast, so that the result is one of the four orders. A new
    // DateOrder value needs this bound and the next one raised.
    if (const JsonValue* order = record.find("date_order"); order && order->is_integer() && order->as_integer() >= 0 &&
                                                            order->as_integer() <= 3)
        preset.options.date_order = static_cast<DateOrder>(order->as_integer());
    if (const JsonValue* usual = record.find("usual_date_order");
        usual && usual->is_integer() && usual->as_integer() >= 0 && usual->as_integer() <= 3)
        preset.options.usual_order = static_cast<DateOrder>(usual->as_integer());
    return preset;
}

}  // namespace velmora
