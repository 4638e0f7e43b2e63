// SPDX-License-Identifier: GPL-3.0-or-later
#include "reports/workbook.h"

#include <xlsxwriter.h>

#include <algorithm>
#include <cmath>

#include "catalogue/grading.h"
#include "records/item_record.h"
#include "files/local_time.h"
#include "json/number_text.h"
#include "records/location_record.h"
#include "records/record_fields.h"

namespace velmora {
namespace {

// Turns a list of holdings into two in-memory sheets and writes sheets out as an XLSX file through
// libxlsxwriter. workbook_contents first checks that the needed keys are there, then builds one
// row per holding and a sheet of metrics, and sets ok at its very end. write_workbook takes
// finished sheets and works on rows and cells, so a caller should look at ok before passing the
// sheets on. Both steps match cells to headings by position alone, so the two must grow together
// and in the same order.
SheetCell cell_of(const JsonValue* value)
{
    if (value) {
        // A number is tried first, so that numeric values land as numeric cells; whatever gives no
        // number becomes text. An absent key arrives here as a null pointer and goes straight to
        // field_text.
        if (auto n = Number::from_json(*value))
            return SheetCell::of_number(*n);
    }
    return SheetCell::of_text(field_text(value));
}

}  // namespace

WorkbookContents workbook_contents(const ReportInputs& in, std::time_t now)
{
    WorkbookContents contents;
    // The row loop below relies on this check: it dereferences the purity pointer without testing
    // it. A key may leave this list only if its use below can cope with a null pointer.
    if (auto missing = missing_key(in.items, {"id", "name", "metal_type", "weight", "purity", "purchase_price",
                                              "date_added"})) {
        contents.error = *missing;
        return contents;
    }
    const std::string& s = in.symbol;
    // These fifteen headings stand in the same order as the fifteen cells pushed for each item
    // below. A column added to one list needs its cell at the same place in the other.
    Sheet collection{"Bullion Collection",
                     {"ID", "Name", "Type", "Quantity", "Weight (g)", "Purity (%)", "Unit Price (" + s + ")",
                      "Total Purchase (" + s + ")", "Original Purchase Currency", "Original Unit Price",
                      "Purchase Date", "Date Added", "Notes", "Invoice", "Image"},
                     {}};
    // The grading columns come last, and only when some holding has them.
    const bool graded = std::any_of(in.items.begin(), in.items.end(), [](const JsonValue& item) {
        // The key's presence is what counts, not its value: a key holding null still brings in the
        // columns.
        return std::any_of(kGradingKeys.begin(), kGradingKeys.end(), [&item](const char* key) { return item.contains(key); });
    });
    if (graded)
        collection.headings.insert(collection.headings.end(), std::begin(kGradingHeadings), std::end(kGradingHeadings));
    // Where each is kept and its serial number, after them, when some holding has either.
    static const RecordList kNoLocations;
    // The empty static list gives the reference something to bind to when the inputs carry no
    // locations.
    const RecordList& locations = in.locations ? *in.locations : kNoLocations;
    // Either key in a single holding adds both columns, for the whole sheet.
    const bool placed = std::any_of(in.items.begin(), in.items.end(), [](const JsonValue& item) {
        return item.contains("location_id") || item.contains("serial_number");
    });
    if (placed)
        collection.headings.insert(collection.headings.end(), {"Location", "Serial Number"});
    for (const JsonValue& item : in.items) {
        const Number quantity = item_quantity(item);
        const std::string bought_in = purchase_currency_of(item, in.currency);
        // The price is multiplied by the quantity before conversion: 3 pieces bought at 20 make 60
        // in the purchase currency, which is then converted to the report's currency.
        const Number total = convert_currency(in.rates, number_of(item, fields::purchase_price) * quantity, bought_in,
                                              in.currency);
        const JsonValue* purity = item.find(fields::purity);
        // Purity is stored as a fraction and shown as a percentage, so 0.999 becomes 99.9. A
        // purity that isn't a number is passed on unscaled through cell_of.
        const auto purity_number = Number::from_json(*purity);
        collection.rows.push_back({
            cell_of(item.find(fields::id)),
            cell_of(item.find(fields::name)),
            cell_of(item.find(fields::metal_type)),
            SheetCell::of_number(quantity),
            cell_of(item.find(fields::weight)),
            purity_number ? SheetCell::of_number(*purity_number * Number::of_integer(100)) : cell_of(purity),
            cell_of(item.find(fields::purchase_price)),
            SheetCell::of_number(total),
            SheetCell::of_text(bought_in),
            cell_of(item.find(fields::purchase_price)),
            SheetCell::of_text(item.contains("purchase_date") ? text_of(item, fields::purchase_date) : "Not specified"),
            cell_of(item.find(fields::date_added)),
            SheetCell::of_text(text_of(item, fields::notes)),
            SheetCell::of_text(base_name_of(item, fields::invoice)),
            SheetCell::of_text(base_name_of(item, fields::image)),
        });
        // A holding without a grading key still gets an empty cell for it; without that, the cells
        // after it would slide left under the wrong headings.
        if (graded)
            for (const char* key : kGradingKeys)
                collection.rows.back().push_back(item.contains(key) ? cell_of(item.find(key)) : SheetCell::of_text(""));
        if (placed) {
            // The id may be absent, which leaves the location cell empty. Both cells are pushed
            // for every row once the columns exist.
            const std::optional<std::int64_t> at = location_id_of(item);
            collection.rows.back().push_back(SheetCell::of_text(at ? location_name(locations, *at) : ""));
            collection.rows.back().push_back(item.contains("serial_number") ? cell_of(item.find("serial_number"))
                                                                            : SheetCell::of_text(""));
        }
    }

    const ItemCounts counts = count_items(in.items);
    Sheet summary{"Summary", {"Metric", "Value"}, {}};
    auto metric = [&](const std::string& name, SheetCell value) {
        summary.rows.push_back({SheetCell::of_text(name), std::move(value)});
    };
    auto count = [](size_t n) { return SheetCell::of_number(Number::of_integer(static_cast<std::int64_t>(n))); };
    metric("Total Items", count(counts.total));
    metric("Total Quantity", SheetCell::of_number(counts.quantity));
    const char* kinds[] = {"Gold Items", "Silver Items", "Platinum Items", "Palladium Items", "Copper Items",
                           "Collectibles"};
    // The labels pair with per_kind by index, so their order must follow the order in which
    // count_items fills it.
    for (size_t k = 0; k < 6; ++k)
        metric(kinds[k], count(counts.per_kind[k]));
    // Names, units and prices are parallel arrays read with one index. The price goes in as text,
    // which keeps the decimals exactly as two_decimal formats them.
    for (size_t m = 0; m < 5; ++m) {
        metric(std::string(kMetalNames[m]) + " Price (" + s + kPriceUnits[m] + ")",
               SheetCell::of_text(two_decimal(in.prices.prices[m].as_double())));
    }
    metric("Export Date", SheetCell::of_text(format_local_time(now, kStampPattern)));
    metric("Currency", SheetCell::of_text(in.currency));

    contents.sheets = {std::move(collection), std::move(summary)};
    // Set only here, so the early return above leaves ok false and the sheets empty.
    contents.ok = true;
    return contents;
}

namespace {

// Where a cell stands, as a user finds it: the item of a collection row,
// else the sheet and row; then the column heading.
std::string cell_place(const Sheet& sheet, size_t r, size_t c)
{
    // r counts data rows from zero, so r = 0 gives "item 1", though that item stands in the
    // spreadsheet's second row, below the headings. The name compared here must stay equal to the
    // one workbook_contents gives its first sheet.
    std::string place = sheet.name == "Bullion Collection" ? "item " + std::to_string(r + 1)
                                                            : sheet.name + " row " + std::to_string(r + 1);
    if (c < sheet.headings.size())
        place += ", " + sheet.headings[c];
    return place;
}

// For example, an overlong note in the third holding gives "item 3, Notes: text longer than ...".
std::string cell_error(const Sheet& sheet, size_t r, size_t c, lxw_error error)
{
    if (error == LXW_ERROR_MAX_STRING_LENGTH_EXCEEDED)
        return cell_place(sheet, r, c) + ": text longer than the 32,767 characters a cell can hold";
    return cell_place(sheet, r, c) + ": " + lxw_strerror(error);
}

}  // namespace

std::optional<std::string> write_workbook(const std::vector<Sheet>& sheets, const std::string& path)
{
    lxw_workbook* workbook = workbook_new(path.c_str());
    if (!workbook)
        return "Cannot create the workbook '" + path + "'";
    // Every cell is checked: a cell the library refuses would otherwise be
    // left empty in a file reported as written.
    std::optional<std::string> failure;
    lxw_format* bold = workbook_add_format(workbook);
    format_set_bold(bold);
    for (const Sheet& sheet : sheets) {
        // Leaves the loop rather than the function, so that workbook_close below still runs and
        // frees the workbook.
        if (failure)
            break;
        lxw_worksheet* ws = workbook_add_worksheet(workbook, sheet.name.c_str());
        if (!ws) {
            failure = "Cannot add the sheet '" + sheet.name + "'";
            break;
        }
        // Widths start at 8 and grow with the longest heading or cell.
        std::vector<size_t> widths(sheet.headings.size(), 8);
        for (size_t c = 0; c < sheet.headings.size() && !failure; ++c) {
            if (const lxw_error e = worksheet_write_string(ws, 0, static_cast<lxw_col_t>(c), sheet.headings[c].c_str(), bold))
                failure = sheet.name + " heading " + std::to_string(c + 1) + ": " + lxw_strerror(e);
            widths[c] = std::max(widths[c], sheet.headings[c].size());
        }
        for (size_t r = 0; r < sheet.rows.size() && !failure; ++r) {
            // Row 0 holds the headings, so data starts one row down.
            const auto row = static_cast<lxw_row_t>(r + 1);
            for (size_t c = 0; c < sheet.rows[r].size() && !failure; ++c) {
                const SheetCell& cell = sheet.rows[r][c];
                const auto col = static_cast<lxw_col_t>(c);
                std::string shown = cell.text;
                lxw_error written = LXW_NO_ERROR;
                if (cell.is_number && std::isfinite(cell.number.as_double())) {
                    written = worksheet_write_number(ws, row, col, cell.number.as_double(), nullptr);
                    shown = number_text(cell.number);
                } else {
                    // Spreadsheets have no not-a-number: nan, inf and -inf go in as text.
                    if (cell.is_number)
                        shown = number_text(cell.number);
                    written = worksheet_write_string(ws, row, col, shown.c_str(), nullptr);
                }
                if (written != LXW_NO_ERROR)
                    failure = cell_error(sheet, r, c, written);
                // Cell text counts for at most 60, so a 200-byte note gives a column of 62 with
                // the margin added below. Sizes are in bytes, so accented text counts as wider
                // than it looks. A cell beyond the headings is still written but has no width to
                // update.
                if (c < widths.size())
                    widths[c] = std::max(widths[c], std::min<size_t>(shown.size(), 60));
            }
        }
        for (size_t c = 0; c < widths.size() && !failure; ++c) {
            if (const lxw_error e = worksheet_set_column(ws, static_cast<lxw_col_t>(c), static_cast<lxw_col_t>(c),
                                                         static_cast<double>(widths[c]) + 2, nullptr))
                failure = sheet.name + " column " + std::to_string(c + 1) + ": " + lxw_strerror(e);
        }
    }
    // Closing also frees the workbook; after a failure its file is the
    // caller's temporary one, which is then removed.
    const lxw_error error = workbook_close(workbook);
    // The earlier failure comes first because it names the cell, heading, column or sheet
    // concerned.
    if (failure)
        return failure;
    // The library assembles the file on closing, so errors such as a full disk first show up here.
    if (error != LXW_NO_ERROR)
        return std::string(lxw_strerror(error)) + ": '" + path + "'";
    return std::nullopt;
}

}  // namespace velmora
