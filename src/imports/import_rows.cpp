// SPDX-License-Identifier: GPL-3.0-or-later
#include "imports/import_rows.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <unordered_map>
#include <unordered_set>

#include "catalogue/implied_specs.h"
#include "files/local_time.h"
#include "imports/import_dates.h"
#include "json/number_parse.h"
#include "prices/currency.h"
#include "records/item_record.h"
#include "records/record_fields.h"
#include "records/sale_record.h"

namespace velmora {
namespace {

// Turns a table and its column mapping into item records to look over, and then the chosen ones
// into records to add. preview_import settles the date order for the whole column, then reads each
// row cell by cell; a bad cell adds a problem to its row and the reading goes on. Each row is also
// looked up among the records already held, through the index from index_held. rows_to_import
// takes that preview with the user's choices and gives the final ids. Nothing is added to the held
// records here.
std::optional<std::string> metal_named(const std::string& text)
{
    static const std::pair<const char*, const char*> kNames[] = {
        {"gold", "Gold"},         {"au", "Gold"},           {"xau", "Gold"},          {"silver", "Silver"},
        {"ag", "Silver"},         {"xag", "Silver"},        {"platinum", "Platinum"}, {"pt", "Platinum"},
        {"xpt", "Platinum"},      {"palladium", "Palladium"}, {"pd", "Palladium"},    {"xpd", "Palladium"},
        {"copper", "Copper"},     {"cu", "Copper"},         {"collectible", "Collectible"}};
    const std::string key = lower_case(text);
    for (const auto& [name, metal] : kNames)
        if (key == name)
            return std::string(metal);
    return std::nullopt;
}

// A number as people type it in a spreadsheet: "1,234.50", "$ 40", "99.99%".
std::optional<double> amount_of(const std::string& text)
{
    // Commas go as thousands marks, so "1,234.50" becomes 1234.50. The bytes C2 and A0 together
    // are a no-break space in UTF-8, which spreadsheets put between digits.
    std::string plain;
    for (char c : text)
        if (c != ',' && c != '$' && c != ' ' && c != '%' && c != '\xC2' && c != '\xA0')
            plain += c;
    const ParsedNumber parsed = parse_real_number(plain);
    if (!parsed.ok || !std::isfinite(parsed.value.as_double()))
        return std::nullopt;
    return parsed.value.as_double();
}

// 0.9999, 99.99 (percent) and 999.9 (parts per thousand) are one purity.
std::optional<double> purity_of(double value)
{
    // The ranges meet without overlap: 1 is pure metal and not one percent, 100 is pure as a
    // percentage, and 916 is 0.916. Zero, negative numbers and anything over 1000 are no purity.
    if (value > 0 && value <= 1)
        return value;
    if (value > 1 && value <= 100)
        return value / 100;
    if (value > 100 && value <= 1000)
        return value / 1000;
    return std::nullopt;
}

// The control character between the parts keeps them from running together. The price goes in as
// rounded hundredths, so that 40 and 40.001 give the same key and tiny differences from a division
// do not hide a match.
std::string duplicate_key(const std::string& name, const std::string& date, std::int64_t pieces, double price)
{
    return lower_case(name) + '\x1f' + date + '\x1f' + std::to_string(pieces) + '\x1f' + std::to_string(std::llround(price * 100));
}

// Both maps lead to positions in the list of held records, so they hold only as long as that list
// is unchanged.
struct Held {
    std::unordered_map<std::string, size_t> by_cert, by_key;
};

Held index_held(const RecordList& held)
{
    Held index;
    for (size_t i = 0; i < held.size(); ++i) {
        const JsonValue& item = held[i];
        // An entry that is no object is passed over, but i still counts it, so positions stay
        // those of the list.
        if (!item.is_object())
            continue;
        const std::string cert = trim_white_space(field_text(item.find(fields::cert_number)));
        // emplace keeps the first entry, so of several held pieces with one certificate number the
        // earliest is reported.
        if (!cert.empty())
            index.by_cert.emplace(lower_case(cert), i);
        // A missing price counts as 0, just as a blank price cell does in preview_import, so the
        // two can match.
        const JsonValue* price = item.find(fields::purchase_price);
        index.by_key.emplace(duplicate_key(field_text(item.find(fields::name)), field_text(item.find(fields::purchase_date)),
                                           pieces_held(item), price && price->is_number() ? price->as_double() : 0.0),
                             i);
    }
    return index;
}

}  // namespace

ImportPreview preview_import(const ImportTable& table, const ImportMapping& mapping, const RecordList& held,
                             std::time_t now)
{
    ImportPreview preview;
    const auto column_of = [&](ImportField field) -> std::optional<size_t> {
        // The first column mapped to a field is the one read. Notes and added notes do not go
        // through here, as all of their columns are joined.
        for (size_t c = 0; c < mapping.fields.size(); ++c)
            if (mapping.fields[c] == field)
                return c;
        return std::nullopt;
    };
    const auto name_at = column_of(ImportField::Name), metal_at = column_of(ImportField::Metal),
               quantity_at = column_of(ImportField::Quantity), weight_at = column_of(ImportField::Weight),
               unit_at = column_of(ImportField::WeightUnit), purity_at = column_of(ImportField::Purity),
               price_at = column_of(ImportField::Price), currency_at = column_of(ImportField::Currency),
               date_at = column_of(ImportField::PurchaseDate), location_at = column_of(ImportField::Location);

    DateOrder order = mapping.options.date_order;
    // An order fixed in the options is used as it is; the column is examined only when that is
    // Unknown.
    if (date_at && order == DateOrder::Unknown) {
        std::vector<std::string_view> dates;
        dates.reserve(table.row_count());
        for (size_t r = 0; r < table.row_count(); ++r)
            dates.push_back(table.cell(r, *date_at));
        order = date_order_of(dates);
        const bool any_day = std::any_of(dates.begin(), dates.end(), [](std::string_view d) {
            return import_date(d, DateOrder::DayMonthYear) || import_date(d, DateOrder::MonthDayYear);
        });
        // The preset's usual order steps in only if at least one cell can be read as a day. With
        // only "03/05/2024" and "04/06/2024" the column does not tell, and a usual order of month
        // first makes the first one 2024-03-05.
        if (order == DateOrder::Unknown && mapping.options.usual_order != DateOrder::Unknown && any_day) {
            order = mapping.options.usual_order;
            preview.dates_assumed = true;
        }
    }
    preview.dates_read_as = order;
    const Held index = index_held(held);
    // Taken once, so that all rows of one import carry the same stamp.
    const std::string added = format_local_time(now, kStampPattern);
    preview.rows.reserve(table.row_count());
    for (size_t r = 0; r < table.row_count(); ++r) {
        ImportRow row;
        row.line = table.rows[r].line;
        const auto text = [&](std::optional<size_t> column) {
            return column ? trim_white_space(table.cell(r, *column)) : std::string();
        };
        const std::string name = text(name_at);
        if (name.empty())
            row.problems.push_back("no name");
        // "Gold" only fills the record of a row without a metal; such a row gets the problem "no
        // metal".
        std::string metal = "Gold";
        if (const auto named = metal_named(text(metal_at)))
            metal = *named;
        else if (metal_at && !text(metal_at).empty()) {
            metal = text(metal_at);  // shown as the file has it; the row cannot be imported
            row.problems.push_back("unknown metal '" + metal + "'");
        } else {
            row.problems.push_back("no metal");
        }
        // A blank quantity means one piece. After a bad one pieces stays 1 too, so the division of
        // a total price further down never meets a zero.
        std::int64_t pieces = 1;
        if (const std::string typed = text(quantity_at); !typed.empty()) {
            const auto value = amount_of(typed);
            if (!value || *value < 1 || *value != std::floor(*value) || *value > 1e9)
                row.problems.push_back("not a number of pieces: '" + typed + "'");
            else
                pieces = static_cast<std::int64_t>(*value);
        }
        std::optional<double> purity;
        if (const std::string typed = text(purity_at); !typed.empty()) {
            purity = amount_of(typed) ? purity_of(*amount_of(typed)) : std::nullopt;
            if (!purity)
                row.problems.push_back("not a purity: '" + typed + "'");
        }
        double grams = 0;
        if (const std::string typed = text(weight_at); typed.empty()) {
            row.problems.push_back("no weight");
        } else if (const auto value = amount_of(typed); !value || *value <= 0) {
            row.problems.push_back("not a weight: '" + typed + "'");
        } else {
            // The row's own unit goes before the option, which may come from the heading or the
            // preset.
            WeightUnit unit = mapping.options.unit;
            if (const std::string said = text(unit_at); !said.empty()) {
                if (const auto named = weight_unit_named(said))
                    unit = *named;
                else
                    row.problems.push_back("unknown weight unit '" + said + "'");
            }
            grams = *value * grams_per(unit);
        }
        // For one fine troy ounce at 0.9167 the piece weighs 31.1034768 / 0.9167, about 33.93 g.
        // This must come before the usual purity is looked up: otherwise a fine weight would be
        // paired with a purity it was never divided by.
        if (mapping.options.fine_weight) {
            // Fine metal: the piece weighs fine ÷ purity; without a purity it is kept as pure.
            if (purity && *purity > 0)
                grams /= *purity;
            else
                purity = 1.0;
        }
        // A file without purities (a catalogue site's) gives the usual one of a known coin or bar.
        if (!purity)
            purity = usual_purity(name, metal);
        // Reached with no purity only if the column gave none, the weights are not fine, and the
        // name and metal suggested none either.
        if (!purity)
            row.problems.push_back("no purity: map a purity column, or say the weights are fine metal");
        // A blank price is 0 and no problem. Where prices are for the whole line, 200 for 4 pieces
        // is kept as 50 each, which is why the quantity is read first.
        double price = 0;
        if (const std::string typed = text(price_at); !typed.empty()) {
            const auto value = amount_of(typed);
            if (!value)
                row.problems.push_back("not a price: '" + typed + "'");
            else if (*value < 0)
                row.problems.push_back("a negative price");
            else
                price = mapping.options.price_is_total ? *value / static_cast<double>(pieces) : *value;
        }
        std::string currency = mapping.options.currency;
        if (const std::string typed = text(currency_at); !typed.empty()) {
            std::string code = typed;
            // The character is taken as unsigned because toupper is undefined for negative values,
            // which bytes beyond ASCII can be in a plain char.
            std::transform(code.begin(), code.end(), code.begin(), [](unsigned char c) { return std::toupper(c); });
            if (std::find_if(kCurrencyCodes.begin(), kCurrencyCodes.end(), [&](const char* k) { return code == k; }) ==
                kCurrencyCodes.end())
                row.problems.push_back("unknown currency '" + typed + "'");
            else
                currency = code;
        }
        std::string date;
        if (const std::string typed = text(date_at); !typed.empty()) {
            // Even with the order Unknown, year-first dates and day counts are read here. Only a
            // date that fails now but would be a day in one of the two other orders is reported as
            // ambiguous; "31/31/2024" is simply not a day.
            if (const auto day = import_date(typed, order))
                date = *day;
            else if (order == DateOrder::Unknown && (import_date(typed, DateOrder::DayMonthYear) ||
                                                     import_date(typed, DateOrder::MonthDayYear))) {
                preview.dates_ambiguous = true;
                row.problems.push_back("the day and month could be either way: say which comes first");
            } else {
                row.problems.push_back("not a day: '" + typed + "'");
            }
        }
        // Notes, then the columns whose fields Velmora has no key for, each named by its heading.
        std::string notes;
        // Values are joined in the order of the columns, one to a line, and blank cells leave no
        // empty line. A "Year" column added to the notes gives "Year: 1987".
        for (size_t c = 0; c < mapping.fields.size(); ++c) {
            const std::string value = trim_white_space(table.cell(r, c));
            if (value.empty())
                continue;
            if (mapping.fields[c] == ImportField::Notes)
                notes += (notes.empty() ? "" : "\n") + value;
            else if (mapping.fields[c] == ImportField::AddToNotes)
                notes += (notes.empty() ? "" : "\n") + (c < table.headings.size() ? table.headings[c] : "") + ": " + value;
        }
        // The values were checked above, so ok is set directly. A purity of 0 stands only in a row
        // that already has a problem for it.
        ItemNumbers numbers;
        numbers.ok = true;
        numbers.quantity = Number::of_integer(pieces);
        numbers.weight = Number::of_real(grams);
        numbers.purity = Number::of_real(purity.value_or(0));
        numbers.purchase_price = Number::of_real(price);
        // The id 0 is a placeholder until rows_to_import sets the real one. Rows with problems get
        // a record as well.
        row.record = new_item_record(0, {name, metal, currency, date, notes}, numbers, now);
        row.record.set(fields::date_added, JsonValue::text(added));
        // Blank cells are skipped, so this loop sets no empty texts in the record.
        for (const auto& [field, key] : {std::pair{ImportField::GradingService, "grading_service"},
                                         std::pair{ImportField::Grade, "grade"},
                                         std::pair{ImportField::CertNumber, "cert_number"},
                                         std::pair{ImportField::SerialNumber, "serial_number"}})
            if (const std::string value = text(column_of(field)); !value.empty())
                row.record.set(key, JsonValue::text(value));
        row.location = text(location_at);

        const std::string cert = lower_case(text(column_of(ImportField::CertNumber)));
        // The certificate number is tried first; without one, or without a match, the name, date,
        // pieces and price per piece decide. Rows are compared with held records only, not with
        // each other.
        if (const auto same = cert.empty() ? index.by_cert.end() : index.by_cert.find(cert); same != index.by_cert.end())
            row.duplicate_of = same->second;
        else if (const auto alike = index.by_key.find(duplicate_key(name, date, pieces, price)); alike != index.by_key.end())
            row.duplicate_of = alike->second;
        preview.importable += row.importable() ? 1 : 0;
        preview.duplicates += row.duplicate_of ? 1 : 0;
        preview.rows.push_back(std::move(row));
    }
    return preview;
}

RecordList rows_to_import(const ImportPreview& preview, const std::vector<bool>& chosen, std::int64_t first_id,
                          std::vector<std::string>& names)
{
    RecordList records;
    for (size_t r = 0; r < preview.rows.size(); ++r) {
        // A row beyond the end of chosen counts as not chosen. Duplicates are not filtered here;
        // whether they come in is up to chosen alone.
        if (!preview.rows[r].importable() || r >= chosen.size() || !chosen[r])
            continue;
        JsonValue record = preview.rows[r].record;
        // Ids count the rows taken, not the rows of the file: with first_id 10 and rows 0 and 2
        // chosen they are 10 and 11.
        record.set(fields::id, JsonValue::integer(first_id + static_cast<std::int64_t>(records.size())));
        records.push_back(std::move(record));
        // One location is appended for each record, blank ones too, so names lines up with the
        // result if it came in empty.
        names.push_back(preview.rows[r].location);
    }
    return records;
}

}  // namespace velmora
