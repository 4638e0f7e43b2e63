// SPDX-License-Identifier: GPL-3.0-or-later
#include "reports/csv_import.h"
#include "reports/csv_table.h"

#include "records/sale_record.h"

#include <csv.h>

#include <algorithm>
#include <cmath>
#include <optional>
#include <vector>

#include "catalogue/grading.h"
#include "json/json_reader.h"
#include "records/item_record.h"
#include "files/local_time.h"
#include "json/number_parse.h"
#include "records/record_fields.h"

namespace velmora {
namespace {

// Turns the text of a CSV file into holding records, all or nothing: the first cell that cannot be
// converted ends the work with an error naming its line. The text is checked for UTF-8, its
// delimiter is chosen from the first line, read_records splits it into cells, and the wanted
// columns are looked up in the header. Each later row then becomes one record, filled from its
// cells or, for a column the header lacks, from a default. One column table drives both the lookup
// and the conversion.
struct Column {
    const char* header;
    const char* key;
    enum Kind { Text, Whole, Real } kind;
};

// The order matters: convert_csv_items picks a missing column's default by its index here, so a
// row added or moved needs the same change in that switch. It is also the order in which the keys
// are set.
constexpr Column kColumns[] = {
    {"Name", "name", Column::Text},
    {"Type", "metal_type", Column::Text},
    {"Quantity", "quantity", Column::Whole},
    {"Weight", "weight", Column::Real},
    {"Purity", "purity", Column::Real},
    {"Purchase Price", "purchase_price", Column::Real},
    {"Currency", "purchase_currency", Column::Text},
    {"Purchase Date", "purchase_date", Column::Text},
};

// Starts from a fresh result, so rows converted before the failure are not handed out and ok stays
// false.
CsvImport failed(std::string error)
{
    CsvImport result;
    result.error = std::move(error);
    return result;
}

// A whole number, or a real cut toward zero (2.7 gives 2, -2.7 gives -2).
std::optional<std::int64_t> quantity_of(std::string_view cell, std::string& error)
{
    // Whole numbers are tried first so that a large one stays exact; through a double, digits
    // beyond 2^53 could be lost. When both parsers refuse the cell, the second one's message is
    // reported.
    const ParsedNumber whole = parse_whole_number(cell);
    if (whole.ok)
        return whole.value.integer;
    const ParsedNumber real = parse_real_number(cell);
    if (!real.ok) {
        error = real.error;
        return std::nullopt;
    }
    const double cut = std::trunc(real.value.real);
    // Converting a double outside the 64-bit range is undefined, so the limit sits just under 2^63
    // (about 9.22e18): "1e19" gives an error instead of a cast.
    if (!std::isfinite(cut) || std::fabs(cut) >= 9.2e18) {
        error = "'" + std::string(cell) + "' is not a whole number";
        return std::nullopt;
    }
    return static_cast<std::int64_t>(cut);
}

bool names_a_column(const std::string& cell)
{
    return std::any_of(std::begin(kColumns), std::end(kColumns), [&](const Column& c) { return cell == c.header; });
}

// Spreadsheets in many countries write ";" between cells, and some write
// tabs: when the first line names none of the columns when split at commas
// but some when split at one of those, that one is the delimiter.
char choose_delimiter(std::string_view text)
{
    // Skips blank lines at the top. For a text of line breaks only, the search finds nothing and
    // min turns that into the end of the text, leaving an empty first line.
    const size_t begin = std::min(text.find_first_not_of("\r\n"), text.size());
    std::string_view first = text.substr(begin, text.find('\n', begin) - begin);
    if (first.ends_with('\r'))
        first.remove_suffix(1);
    // A rough split that ignores delimiters inside quotes; one recognised name is enough to
    // decide. "Name;Type" is a single unknown cell at commas, but at semicolons its first cell is
    // Name.
    auto names_some = [&](char delimiter) {
        size_t start = 0;
        for (;;) {
            const size_t end = std::min(first.find(delimiter, start), first.size());
            std::string cell(first.substr(start, end - start));
            if (cell.size() >= 2 && cell.front() == '"' && cell.back() == '"')
                cell = cell.substr(1, cell.size() - 2);
            if (names_a_column(cell))
                return true;
            if (end == first.size())
                return false;
            start = end + 1;
        }
    };
    // The comma is tried first and wins when several would do. It is also the answer when none
    // names a column, so such a file is still read.
    for (const char delimiter : {',', ';', '\t'}) {
        if (names_some(delimiter))
            return delimiter;
    }
    return ',';
}

}  // namespace

CsvImport convert_csv_items(std::string_view text, std::int64_t first_id, const std::string& currency,
                            std::time_t now)
{
    // A byte order mark left in place would become part of the first heading, and "Name" would not
    // match.
    if (text.starts_with("\xEF\xBB\xBF"))
        text.remove_prefix(3);
    if (text.empty())
        return failed("the file is empty");
    if (const size_t bad = first_invalid_utf8(text); bad != std::string_view::npos) {
        const auto line = 1 + std::count(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(bad), '\n');
        return failed("line " + std::to_string(line) + ": the file is not UTF-8 text");
    }

    const char delimiter = choose_delimiter(text);
    // A CsvRecord only says where its cells start and how many there are, so this must live as
    // long as the records are read.
    CsvCells cells;
    std::vector<CsvRecord> records;
    if (auto error = read_records(text, delimiter, cells, records))
        return failed(*error);
    if (records.empty())
        return failed("the file has no header row");

    const CsvRecord& header = records.front();
    std::optional<size_t> position[std::size(kColumns)];
    for (size_t c = 0; c < std::size(kColumns); ++c) {
        // Stops at the first match, so of two columns with the same heading the left one is used.
        // Case and spaces must match exactly.
        for (size_t i = 0; i < header.count && !position[c]; ++i) {
            if (cells.cell(header.first + i) == kColumns[c].header)
                position[c] = i;
        }
    }

    // The optional grading columns, each kept only where its cell is filled.
    std::optional<size_t> grading_position[kGradingHeadings.size()];
    // kGradingHeadings and kGradingKeys are paired by index: the heading found at g is stored
    // under the key at g.
    for (size_t g = 0; g < kGradingHeadings.size(); ++g)
        for (size_t i = 0; i < header.count && !grading_position[g]; ++i)
            if (cells.cell(header.first + i) == kGradingHeadings[g])
                grading_position[g] = i;

    // Where each is kept and its serial number, by their names too.
    std::optional<size_t> location_position, serial_position;
    for (size_t i = 0; i < header.count; ++i) {
        if (!location_position && cells.cell(header.first + i) == "Location")
            location_position = i;
        if (!serial_position && cells.cell(header.first + i) == "Serial Number")
            serial_position = i;
    }

    // Both are taken once from now, so all rows of an import carry the same stamp.
    const std::string today = format_local_time(now, kDatePattern);
    const std::string added = format_local_time(now, kStampPattern);
    CsvImport result;
    result.delimiter = delimiter;
    // records is not empty here, so the subtraction cannot wrap. A file with only a header
    // succeeds with no records.
    result.records.reserve(records.size() - 1);
    std::int64_t id = first_id;
    for (size_t r = 1; r < records.size(); ++r) {
        const CsvRecord& row = records[r];
        JsonValue record = JsonValue::object();
        // Ten is the id, the eight columns and date_added; grading and serial keys come on top
        // when filled.
        record.reserve_members(10);
        record.set(fields::id, JsonValue::integer(id++));
        for (size_t c = 0; c < std::size(kColumns); ++c) {
            const Column& column = kColumns[c];
            // Defaults are for a column the header lacks. An empty cell under a present heading is
            // converted like any other.
            if (!position[c]) {
                static const std::string defaults[] = {"Imported Item", "Gold"};
                switch (c) {
                case 0:
                case 1: record.set(column.key, JsonValue::text(defaults[c])); break;
                case 2: record.set(column.key, JsonValue::integer(1)); break;
                case 3: record.set(column.key, JsonValue::real(31.1)); break;
                case 4: record.set(column.key, JsonValue::real(0.999)); break;
                case 5: record.set(column.key, JsonValue::real(0.0)); break;
                case 6: record.set(column.key, JsonValue::text(currency)); break;
                default: record.set(column.key, JsonValue::text(today)); break;
                }
                continue;
            }
            // A short row has empty cells for its missing columns.
            const std::string_view cell = *position[c] < row.count ? cells.cell(row.first + *position[c]) : "";
            std::string error;
            if (column.kind == Column::Text) {
                // Of the text columns only the purchase date is checked; the others are stored as
                // they stand in the cell.
                if (std::string_view(column.key) == "purchase_date" && purchase_date_problem(cell))
                    return failed("line " + std::to_string(row.line) + ", column " + column.header + ": '" +
                                  std::string(cell) + "' is not a day on the calendar (YYYY-MM-DD)");
                record.set(column.key, JsonValue::text(cell));
            } else if (column.kind == Column::Whole) {
                const auto quantity = quantity_of(cell, error);
                if (!quantity)
                    return failed("line " + std::to_string(row.line) + ", column " + column.header + ": " + error);
                record.set(column.key, JsonValue::integer(*quantity));
            } else {
                const ParsedNumber number = parse_real_number(cell);
                if (!number.ok)
                    return failed("line " + std::to_string(row.line) + ", column " + column.header + ": " +
                                  number.error);
                record.set(column.key, number.value.to_json());
            }
        }
        record.set(fields::date_added, JsonValue::text(added));
        for (size_t g = 0; g < kGradingHeadings.size(); ++g) {
            const std::optional<size_t>& at = grading_position[g];
            const std::string_view cell = at && *at < row.count ? cells.cell(row.first + *at) : "";
            // An empty or missing cell leaves the key out altogether rather than storing an empty
            // text.
            if (cell.empty())
                continue;
            if (std::string_view(kGradingKeys[g]) != "numismatic_value") {
                record.set(kGradingKeys[g], JsonValue::text(cell));
                continue;
            }
            const ParsedNumber number = parse_real_number(cell);
            // Written as a negated range so that a NaN, which fails every comparison, is refused
            // too. 0 and kMaxSaleAmount themselves pass.
            if (!number.ok || !(number.value.as_double() >= 0 && number.value.as_double() <= kMaxSaleAmount))
                return failed("line " + std::to_string(row.line) + ", column " + kGradingHeadings[g] + ": '" +
                              std::string(cell) + "' is not a market value");
            record.set(kGradingKeys[g], number.value.to_json());
        }
        if (serial_position && *serial_position < row.count)
            if (const std::string_view serial = cells.cell(row.first + *serial_position); !serial.empty())
                record.set("serial_number", JsonValue::text(serial));
        // Adds an entry for every row, "" included, so that location_names[i] belongs to
        // records[i]. The name is not put in the record; the caller has to match it to a location.
        if (location_position)
            result.location_names.emplace_back(*location_position < row.count ? cells.cell(row.first + *location_position)
                                                                               : "");
        result.records.push_back(std::move(record));
    }
    // Set only once every row has passed.
    result.ok = true;
    return result;
}

}  // namespace velmora
