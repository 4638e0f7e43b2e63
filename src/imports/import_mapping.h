// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "json/json_value.h"

namespace velmora {

// What a column of another tracker's file holds, as Velmora keeps it.
enum class ImportField {
    LeaveOut, Name, Metal, Quantity, Weight, WeightUnit, Purity, Price, Currency, PurchaseDate,
    Notes, AddToNotes, GradingService, Grade, CertNumber, SerialNumber, Location,
};
inline constexpr size_t kImportFieldCount = 17;
// "Leave out", "Item name", ... as the mapping table offers them.
const char* import_field_label(ImportField field);
// "leave_out", "name", ... as a preset in settings.json names them.
const char* import_field_key(ImportField field);
std::optional<ImportField> import_field_of_key(std::string_view key);

enum class WeightUnit { Grams, TroyOunces, Kilograms, Pounds };
inline constexpr std::array<const char*, 4> kWeightUnitLabels = {"g", "troy oz", "kg", "lb"};
// A unit as a file writes it ("g", "grams", "oz", "ozt", "troy oz", "kg", "lb"); none when unknown.
std::optional<WeightUnit> weight_unit_named(std::string_view text);
double grams_per(WeightUnit unit);

// How the days of a date column are written when they could be either.
enum class DateOrder { Unknown, YearMonthDay, DayMonthYear, MonthDayYear };

// What the file says that its cells do not: the unit of its weights (unless
// a unit column says), whether they are fine metal, whether a price is for
// the whole line, the currency (unless a column or the price's heading
// says), and the order of its dates.
struct ImportOptions {
    WeightUnit unit = WeightUnit::Grams;
    bool fine_weight = false;
    bool price_is_total = false;
    std::string currency = "USD";
    DateOrder date_order = DateOrder::Unknown;
    // How the tracker a preset is for writes its dates, taken when a column's
    // days do not tell (and said in the preview); Unknown: the user says.
    DateOrder usual_order = DateOrder::Unknown;
    bool operator==(const ImportOptions&) const = default;
};

// A mapping of the file's columns, one field each, and its options.
struct ImportMapping {
    std::vector<ImportField> fields;
    ImportOptions options;
};

// A named way to read a file: headings to fields (letter case and spaces
// aside) and the options.
struct ImportPreset {
    std::string name;
    std::vector<std::pair<std::string, ImportField>> headings;
    ImportOptions options;
};
// "This program's CSV", "Bullion tracker CSV", "Catalogue site CSV", "Other".
std::vector<ImportPreset> builtin_presets();

// Maps the headings by the preset; a heading it does not name, and every
// heading for a preset without headings ("Other"), by its words ("Qty" is
// Quantity, "Cert #" a certificate number). A currency or unit in a
// heading's brackets ("Buying price (EUR)", "Weight (g)") sets the option.
ImportMapping map_headings(const std::vector<std::string>& headings, const ImportPreset& preset);

// The preset a file most likely is: the one whose headings it has most of
// (at least half of them); "Other" otherwise.
size_t likely_preset(const std::vector<std::string>& headings, const std::vector<ImportPreset>& presets);

// A preset as settings.json keeps it, and back (nothing for one that is not).
JsonValue preset_record(const std::vector<std::string>& headings, const ImportMapping& mapping);
std::optional<ImportPreset> preset_of_record(const std::string& name, const JsonValue& record);

}  // namespace velmora
