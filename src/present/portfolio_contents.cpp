// SPDX-License-Identifier: GPL-3.0-or-later
#include "present/portfolio_contents.h"

#include <cmath>

#include "prices/valuation.h"
#include "store/local_time.h"
#include "store/number_text.h"

namespace velmora {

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
    case JsonValue::Kind::Text: return value->as_text();
    case JsonValue::Kind::Array: return "[...]";
    case JsonValue::Kind::Object: return "{...}";
    }
    return {};
}

std::string with_unit(const JsonValue* value, const char* unit, int factor)
{
    if (!value)
        return {};
    if (auto n = Number::from_json(*value))
        return number_text(factor == 1 ? *n : *n * Number::of_integer(factor)) + unit;
    return stored_text(value);
}

bool has_text(const JsonValue& item, const char* key)
{
    const JsonValue* v = item.find(key);
    return v && !(v->is_text() && v->as_text().empty()) && !v->is_null();
}

std::string date_added_text(const JsonValue& item)
{
    const JsonValue* v = item.find("date_added");
    if (!v)
        return "Unknown";
    if (v->is_text()) {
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
    if (at != std::string::npos)
        heading.replace(at, 8, symbol);
    return heading;
}

std::optional<size_t> find_item_by_row_id(const RecordList& items, const std::string& row_id)
{
    for (size_t i = 0; i < items.size(); ++i) {
        const JsonValue* id = items[i].find("id");
        if (id && stored_text(id) == row_id)
            return i;
    }
    return std::nullopt;
}

std::string PortfolioRow::text(int column, const MoneyFormat& money) const
{
    if (column == ColumnPurchase)
        return money.amount(cost);
    if (column == ColumnCurrent)
        return money.amount(value);
    if (column == ColumnGain)
        return money.signed_amount(gain);
    return std::string(cells[static_cast<size_t>(column)]);
}

PortfolioContents build_portfolio_contents(const PortfolioInputs& in)
{
    PortfolioContents out;
    out.rows.reserve(in.items.size());
    out.money = in.money;

    std::array<std::string, PortfolioColumnCount + 1> c;  // one row's texts, reused
    for (const JsonValue& item : in.items) {
        ItemValuation v = value_item(item, in.prices, in.display_currency, in.rates);
        PortfolioRow row;
        for (std::string& text : c)
            text.clear();
        if (item.is_object()) {
            for (const char* key : {"id", "name"}) {
                if (!item.find(key))
                    v.problems.insert(v.problems.begin(), std::string("no ") + key);
            }
            const JsonValue* metal_type = item.find("metal_type");
            c[ColumnId] = stored_text(item.find("id"));
            c[ColumnType] = stored_text(metal_type);
            c[ColumnName] = stored_text(item.find("name"));
            c[ColumnQuantity] = v.quantity_known ? number_text(v.quantity) : stored_text(item.find("quantity"));
            c[ColumnWeight] = with_unit(item.find("weight"), "g", 1);
            c[ColumnPurity] = with_unit(item.find("purity"), "%", 100);
            c[ColumnInvoice] = has_text(item, "invoice") ? "📎" : "";
            c[ColumnImage] = has_text(item, "image") ? "🖼️" : "";
            c[ColumnDateAdded] = date_added_text(item);
            if (v.problems.empty() && metal_type->is_text()) {
                const std::string& type = metal_type->as_text();
                row.total = type == "Gold" ? PortfolioRow::Total::Gold
                            : type == "Silver" ? PortfolioRow::Total::Silver
                                               : PortfolioRow::Total::None;
            }
        }
        if (v.quantity_known)
            out.total_quantity = out.total_quantity + v.quantity;

        if (v.problems.empty()) {
            row.metal = v.metal;
            row.pure_grams = v.pure_grams;
            row.cost = v.cost;
            row.value = v.value;
            row.gain = v.gain;
        }
        row.loss = !std::isnan(row.gain) && std::signbit(row.gain);  // as the text shows it: -0.00 is one, nan is not
        row.unknown = std::isnan(row.gain);
        if (!v.problems.empty()) {
            row.incomplete = true;
            c[kRowProblem] = "Incomplete record, valued at 0: " + join(v.problems);
            c[ColumnName].insert(0, kIncompleteMark);
            ++out.incomplete_count;
        }
        row.cells = PortfolioRowTexts(c);
        out.rows.push_back(std::move(row));
    }
    summarise_rows(out.rows, in.money, out);
    return out;
}

void revalue_rows(std::vector<PortfolioRow>& rows, const MetalPrices& prices)
{
    for (PortfolioRow& row : rows) {
        if (row.incomplete || !row.metal)
            continue;
        row.value = metal_value(row.pure_grams, *row.metal, prices);
        row.gain = row.value - row.cost;
        row.loss = !std::isnan(row.gain) && std::signbit(row.gain);
        row.unknown = std::isnan(row.gain);
    }
}

void summarise_rows(const std::vector<PortfolioRow>& rows, const MoneyFormat& money, PortfolioContents& out)
{
    double total_purchase = 0, total_current = 0, total_gain = 0, gold_total = 0, silver_total = 0;
    for (const PortfolioRow& row : rows) {
        if (row.incomplete)
            continue;
        total_purchase += row.cost;
        total_current += row.value;
        total_gain += row.gain;
        if (row.total == PortfolioRow::Total::Gold)
            gold_total += row.value;
        if (row.total == PortfolioRow::Total::Silver)
            silver_total += row.value;
    }

    const std::string count = std::to_string(rows.size());
    const std::string quantity = number_text(out.total_quantity);
    out.total_purchase = "Total Purchase: " + money.amount(total_purchase);
    out.total_current = "Total Current: " + money.amount(total_current);
    out.total_gain = "Total Gain/Loss: " + money.signed_amount(total_gain);
    out.total_gain_negative = !(total_gain >= 0);
    out.total_gain_unknown = std::isnan(total_gain);
    out.gold_total = "Gold Total: " + money.amount(gold_total);
    out.silver_total = "Silver Total: " + money.amount(silver_total);
    out.item_count = "Total Items: " + count + " | Total Quantity: " + quantity;
    out.stats = "Items: " + count + " | Qty: " + quantity;
    out.status = "Total Value: " + money.amount(total_current) +
                 " | Total Gain/Loss: " + money.signed_amount(total_gain) + " | Items: " + count;
    if (out.incomplete_count > 0)
        out.status += " | " + std::to_string(out.incomplete_count) + " incomplete record" +
                      (out.incomplete_count == 1 ? "" : "s") + " marked ⚠️, valued at 0";
}

}  // namespace velmora
