// SPDX-License-Identifier: GPL-3.0-or-later
#include "present/portfolio_contents.h"

#include <cmath>
#include <functional>
#include <string_view>

#include "prices/valuation.h"
#include "records/item_record.h"
#include "files/local_time.h"
#include "json/number_text.h"
#include "records/record_fields.h"

namespace velmora {

// Turns the stored records into the Portfolio table's rows and its total lines. portfolio_row
// values a record once and keeps the figures in a PortfolioRow; portfolio_cell then makes each
// text on demand from that row and the record. After a price change revalue_rows refreshes the
// rows in place, and summarise_rows has to run afterwards to bring the totals in line. Each row
// also carries an identity mixed from the hashes of its ID and name, which renew_identities can
// update for new IDs without reading the names. The entries here are indexed by column number, so
// their order must match the column constants.
const std::array<PortfolioColumnSpec, PortfolioColumnCount> kPortfolioColumns = {{
    {"ID", 50},
    {"Type", 80},
    {"Item Name", 200},
    {"Qty", 60},
    {"Weight (g)", 80},
    {"Purity", 80},
    {"Purchase {symbol}", 100},
    {"Current {symbol}", 100},
    {"Gain/Loss", 100},
    {"Invoice", 80},
    {"Image", 80},
    {"Date Added", 100},
}};

namespace {

// A stored value as the table shows it when it is not of the expected kind.
std::string stored_text(const JsonValue* value)
{
    if (!value)
        return {};
    switch (value->kind()) {
    case JsonValue::Kind::Null: return {};
    case JsonValue::Kind::Bool: return value->as_bool() ? "true" : "false";
    case JsonValue::Kind::Integer:
    case JsonValue::Kind::Real: return number_text(*Number::from_json(*value));
    case JsonValue::Kind::Text: return std::string(value->as_text());
    case JsonValue::Kind::Array: return "[...]";
    case JsonValue::Kind::Object: return "{...}";
    }
    return {};
}

// The factor scales the number before the unit is added, so a purity of 0.5 with factor 100 reads
// "50%". A value that is not a number is shown as stored, without the unit.
std::string with_unit(const JsonValue* value, const char* unit, int factor)
{
    if (!value)
        return {};
    if (auto n = Number::from_json(*value))
        return number_text(factor == 1 ? *n : *n * Number::of_integer(factor)) + unit;
    return stored_text(value);
}

bool has_text(const JsonValue& item, const JsonField& key)
{
    const JsonValue* v = item.find(key);
    // Any value other than null or an empty text counts as present, even one that is not text.
    return v && !(v->is_text() && v->as_text().empty()) && !v->is_null();
}

std::string date_added_text(const JsonValue& item)
{
    const JsonValue* v = item.find(fields::date_added);
    if (!v)
        return "Unknown";
    if (v->is_text()) {
        // A text from which no date can be taken falls through and is shown as stored.
        if (auto date = date_of_stamp(v->as_text()))
            return *date;
    }
    return stored_text(v);
}

std::string join(const std::vector<std::string>& parts)
{
    std::string out;
    for (const auto& p : parts)
        out += (out.empty() ? "" : ", ") + p;
    return out;
}

}  // namespace

std::string portfolio_heading(int column, const MoneyFormat& money)
{
    const std::string& symbol = money.symbol();
    std::string heading = kPortfolioColumns[static_cast<size_t>(column)].heading;
    const auto at = heading.find("{symbol}");
    // 8 is the length of "{symbol}"; headings without the placeholder are returned unchanged.
    if (at != std::string::npos)
        heading.replace(at, 8, symbol);
    return heading;
}

// Compares the ID as the ID column writes it, so the number 7 and the text "7" both match "7".
// Records without an ID are passed over, and among duplicates the first one wins.
std::optional<size_t> find_item_by_row_id(const RecordList& items, const std::string& row_id)
{
    for (size_t i = 0; i < items.size(); ++i) {
        const JsonValue* id = items[i].find(fields::id);
        if (id && stored_text(id) == row_id)
            return i;
    }
    return std::nullopt;
}

namespace {

// The problems of a record that lacks something: a missing name and ID first.
std::vector<std::string> problems_of(const JsonValue& item, std::vector<std::string> problems)
{
    if (item.is_object()) {
        for (const JsonField* key : {&fields::id, &fields::name}) {
            if (!item.find(*key))
                problems.insert(problems.begin(), "no " + key->key().str());
        }
    }
    return problems;
}

std::uint64_t hash_of_text(const JsonValue* value)
{
    // The standard gives a string and a string_view of the same characters the same hash, so text
    // is hashed in place without a copy and still agrees with stored_text's form.
    return value && value->is_text() ? std::hash<std::string_view>()(value->as_text())
                                     : std::hash<std::string>()(stored_text(value));
}

// Rows are only ever compared with rows: an integer ID is hashed as a
// number, with no text made for it (a renumbering renews every later row's).
std::uint64_t hash_of_id(const JsonValue* value)
{
    if (!value || !value->is_integer())
        return hash_of_text(value);
    // Unsigned arithmetic wraps, so negative IDs are fine too. The shifts and multiplications
    // spread neighbouring IDs such as 1 and 2 over all 64 bits.
    std::uint64_t x = static_cast<std::uint64_t>(value->as_integer()) + 0x9e3779b97f4a7c15ULL;
    x = (x ^ (x >> 30)) * 0xbf58476d1ce4e5b9ULL;
    x = (x ^ (x >> 27)) * 0x94d049bb133111ebULL;
    return x ^ (x >> 31);
}

constexpr std::uint64_t kIdentityMix = 0x9e3779b97f4a7c15ULL;

std::uint64_t identity_of(std::uint64_t id_hash, std::uint64_t name_hash)
{
    // For a given ID hash this can be reversed, as it uses only a wrapping addition and an
    // exclusive or. name_hash_of depends on that, so the two must change together.
    return id_hash ^ (name_hash + kIdentityMix + (id_hash << 6) + (id_hash >> 2));
}

// The name's part of an identity, given the ID's: identity_of undone.
std::uint64_t name_hash_of(const PortfolioRow& row)
{
    const std::uint64_t h = row.id_hash;
    // The steps are undone from the outside in: first the exclusive or, then the three added
    // terms. With an ID hash of 0 the identity is just the name hash plus kIdentityMix, and
    // subtracting that gives the name hash back.
    return (row.identity ^ h) - kIdentityMix - (h << 6) - (h >> 2);
}

void set_identity(const JsonValue& item, PortfolioRow& row)
{
    row.id_hash = hash_of_id(item.find(fields::id));
    row.identity = identity_of(row.id_hash, hash_of_text(item.find(fields::name)));
}

}  // namespace

std::string incomplete_problem(const JsonValue& item)
{
    // The problems are worked out afresh from the record, since the row keeps only the incomplete
    // flag.
    return "Incomplete record, valued at 0: " + join(problems_of(item, value_basis(item).problems));
}

std::string portfolio_cell(const JsonValue& item, const PortfolioRow& row, int column, const MoneyFormat& money)
{
    switch (column) {
    // The money columns come from the row and not the record, so they follow revalue_rows and also
    // work for a record that is not an object.
    case ColumnPurchase: return money.amount(row.cost);
    case ColumnCurrent: return money.amount(row.value);
    case ColumnGain: return money.signed_amount(row.gain);
    default: break;
    }
    // The columns below look up fields by key. A record that is not an object has none, so it
    // shows only its mark, in the name column.
    if (!item.is_object())
        return column == ColumnName && row.incomplete ? kIncompleteMark : "";
    switch (column) {
    case ColumnId: return stored_text(item.find(fields::id));
    case ColumnType: return stored_text(item.find(fields::metal_type));
    case ColumnName:
        // Only one mark is shown: an incomplete record hides a problem with its purchase date.
        return (row.incomplete                                ? kIncompleteMark
                : stored_purchase_date_problem(item) ? kDateProblemMark
                                                              : "") +
               stored_text(item.find(fields::name));
    case ColumnQuantity: {
        const JsonValue* quantity = item.find(fields::quantity);
        // A record without a quantity reads as one piece, as in the Item Details box.
        if (!quantity)
            return "1";
        const auto n = Number::from_json(*quantity);
        return n ? number_text(*n) : stored_text(quantity);
    }
    case ColumnWeight: return with_unit(item.find(fields::weight), "g", 1);
    case ColumnPurity: return with_unit(item.find(fields::purity), "%", 100);
    case ColumnInvoice: return has_text(item, fields::invoice) ? "📎" : "";
    case ColumnImage: return has_text(item, fields::image) ? "🖼️" : "";
    case ColumnDateAdded: return date_added_text(item);
    default: return {};
    }
}

PortfolioRow portfolio_row(const JsonValue& item, const PortfolioInputs& in)
{
    const ItemValuation v = value_item(item, in.prices, in.display_currency, in.rates, in.rule);
    PortfolioRow row;
    set_identity(item, row);
    // A missing ID or name makes a record incomplete even when it could be valued, and then its
    // value is not used.
    row.incomplete = !v.problems.empty() || (item.is_object() && (!item.find(fields::id) || !item.find(fields::name)));
    if (!row.incomplete) {
        const JsonValue* metal_type = item.find(fields::metal_type);
        // Only these exact spellings feed the gold and silver totals; other types still count in
        // the overall ones.
        if (metal_type->is_text()) {
            const std::string_view type = metal_type->as_text();
            row.total = type == "Gold"     ? PortfolioRow::Total::Gold
                        : type == "Silver" ? PortfolioRow::Total::Silver
                                           : PortfolioRow::Total::None;
        }
        row.metal = v.metal;
        row.at_market = v.at_market;
        row.pure_grams = v.pure_grams;
        row.cost = v.cost;
        row.value = v.value;
        row.gain = v.gain;
    }
    // Outside the block above on purpose: an incomplete record whose quantity is known still adds
    // to the total quantity.
    if (v.quantity_known)
        row.quantity = v.quantity;
    row.loss = !std::isnan(row.gain) && std::signbit(row.gain);  // as the text shows it: -0.00 is one, nan is not
    row.unknown = std::isnan(row.gain);
    return row;
}

PortfolioContents build_portfolio_contents(const PortfolioInputs& in)
{
    PortfolioContents out;
    out.rows.reserve(in.items.size());
    out.money = in.money;
    for (const JsonValue& item : in.items)
        out.rows.push_back(portfolio_row(item, in));
    // The totals are summed from the rows, so every row has to be in place first.
    summarise_rows(out.rows, in.money, out);
    return out;
}

// Renews the rows from first on after a renumbering. It holds only while rows and items are in the
// same order and the names are unchanged; a changed name needs portfolio_row again.
void renew_identities(std::vector<PortfolioRow>& rows, const RecordList& items, size_t first)
{
    // Only the IDs changed: each name's hash is taken back out of the identity.
    for (size_t i = first; i < rows.size() && i < items.size(); ++i) {
        // This must be read before id_hash is overwritten, because the old ID hash is what unlocks
        // the name's part.
        const std::uint64_t name_hash = name_hash_of(rows[i]);
        rows[i].id_hash = hash_of_id(items[i].find(fields::id));
        rows[i].identity = identity_of(rows[i].id_hash, name_hash);
    }
}

// Reprices from the stored fine grams without touching the records. Cost stays as it was, so a
// cost of 1000 and a new value of 1200 give a gain of 200. Incomplete rows and those without a
// metal keep their figures, as metal prices do not move them.
void revalue_rows(std::vector<PortfolioRow>& rows, const MetalPrices& prices)
{
    for (PortfolioRow& row : rows) {
        if (row.incomplete || !row.metal)
            continue;
        row.value = metal_value(row.pure_grams, *row.metal, prices);
        row.gain = row.value - row.cost;
        // Same rule as in portfolio_row: a gain of -0.00 counts as a loss, and one that is not a
        // number counts as neither.
        row.loss = !std::isnan(row.gain) && std::signbit(row.gain);
        row.unknown = std::isnan(row.gain);
    }
}

void summarise_rows(const std::vector<PortfolioRow>& rows, const MoneyFormat& money, PortfolioContents& out)
{
    double total_purchase = 0, total_current = 0, total_gain = 0, gold_total = 0, silver_total = 0;
    // Both counters are reset because out may hold the results of an earlier run. The rows may be
    // out's own, as they are only read here.
    out.total_quantity = Number::of_integer(0);
    out.incomplete_count = 0;
    for (const PortfolioRow& row : rows) {
        // Added before the check for incomplete rows, so the quantity covers every row while the
        // money totals cover only complete ones.
        out.total_quantity = out.total_quantity + row.quantity;
        if (row.incomplete) {
            ++out.incomplete_count;
            continue;
        }
        total_purchase += row.cost;
        total_current += row.value;
        total_gain += row.gain;
        if (row.total == PortfolioRow::Total::Gold)
            gold_total += row.value;
        if (row.total == PortfolioRow::Total::Silver)
            silver_total += row.value;
    }

    // The item count includes incomplete rows as well.
    const std::string count = std::to_string(rows.size());
    const std::string quantity = number_text(out.total_quantity);
    out.total_purchase = "Total Purchase: " + money.amount(total_purchase);
    out.total_current = "Total Current: " + money.amount(total_current);
    out.total_gain = "Total Gain/Loss: " + money.signed_amount(total_gain);
    // A total that is not a number fails the comparison and so sets this flag too;
    // total_gain_unknown tells the two cases apart.
    out.total_gain_negative = !(total_gain >= 0);
    out.total_gain_unknown = std::isnan(total_gain);
    out.gold_total = "Gold Total: " + money.amount(gold_total);
    out.silver_total = "Silver Total: " + money.amount(silver_total);
    out.item_count = "Total Items: " + count + " | Total Quantity: " + quantity;
    out.stats = "Items: " + count + " | Qty: " + quantity;
    out.status = "Total Value: " + money.amount(total_current) +
                 " | Total Gain/Loss: " + money.signed_amount(total_gain) + " | Items: " + count;
    // The note appears only when needed: one such row adds "1 incomplete record", two add "2
    // incomplete records".
    if (out.incomplete_count > 0)
        out.status += " | " + std::to_string(out.incomplete_count) + " incomplete record" +
                      (out.incomplete_count == 1 ? "" : "s") + " marked ⚠️, valued at 0";
}

}  // namespace velmora
