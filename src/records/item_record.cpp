// SPDX-License-Identifier: GPL-3.0-or-later
#include "records/item_record.h"

#include <cctype>
#include <cmath>

#include "files/local_time.h"
#include "json/number_parse.h"
#include "json/number_text.h"
#include "records/record_fields.h"

namespace velmora {

// Turns the item dialogs' typed text into a holding's JSON record and gives stored values back as
// dialog text. Numbers go through parse_item_numbers first; its result is then passed with the
// text fields to new_item_record, or to apply_item_edits for a record that exists already. Neither
// writer looks at `ok` or checks the purchase date, so callers must do both beforehand. The
// setters for optional keys remove the key when there is nothing to keep. The functions share no
// state.
ItemNumbers parse_item_numbers(const ItemNumberTexts& texts)
{
    ItemNumbers numbers;
    const struct {
        const std::string& text;
        Number& target;
        bool whole;
    } fields[] = {
        {texts.quantity, numbers.quantity, true},
        {texts.weight, numbers.weight, false},
        {texts.purity, numbers.purity, false},
        {texts.purchase_price, numbers.purchase_price, false},
    };
    // Must stay a reference into the table: the row number in `failed` comes from the element's
    // address. Row order is therefore part of the contract; a bad purity gives 2.
    for (const auto& field : fields) {
        const ParsedNumber parsed = field.whole ? parse_whole_number(field.text) : parse_real_number(field.text);
        if (!parsed.ok) {
            numbers.error = parsed.error;
            numbers.failed = static_cast<int>(&field - fields);
            return numbers;
        }
        field.target = parsed.value;
    }
    numbers.ok = true;
    return numbers;
}

std::string trim_white_space(std::string_view text)
{
    size_t start = 0;
    size_t end = text.size();
    // The cast matters: std::isspace is undefined for negative values, which bytes beyond ASCII
    // can be when char is signed.
    while (start < end && std::isspace(static_cast<unsigned char>(text[start])))
        ++start;
    // Stops at start, so text that is all white space ends up empty.
    while (end > start && std::isspace(static_cast<unsigned char>(text[end - 1])))
        --end;
    return std::string(text.substr(start, end - start));
}

std::string lower_case(std::string_view text)
{
    std::string out(text);
    for (char& c : out)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

JsonValue new_item_record(std::int64_t id, const ItemTexts& texts, const ItemNumbers& numbers, std::time_t added)
{
    JsonValue record = JsonValue::object();
    // Eleven keys are set below: id, the nine edited ones and date_added.
    record.reserve_members(13);
    record.set(fields::id, JsonValue::integer(id));
    apply_item_edits(record, texts, numbers);  // the edited keys come next, in the same order
    record.set(fields::date_added, JsonValue::text(format_local_time(added, kStampPattern)));
    return record;
}

void apply_item_edits(JsonValue& record, const ItemTexts& texts, const ItemNumbers& numbers)
{
    record.set(fields::name, JsonValue::text(texts.name));
    record.set(fields::metal_type, JsonValue::text(texts.metal_type));
    record.set(fields::quantity, numbers.quantity.to_json());
    record.set(fields::weight, numbers.weight.to_json());
    record.set(fields::purity, numbers.purity.to_json());
    record.set(fields::purchase_price, numbers.purchase_price.to_json());
    record.set(fields::purchase_currency, JsonValue::text(texts.purchase_currency));
    record.set(fields::purchase_date, JsonValue::text(texts.purchase_date));
    // Only the notes are trimmed here; the other texts are stored exactly as passed.
    record.set(fields::notes, JsonValue::text(trim_white_space(texts.notes)));
}

std::string field_text(const JsonValue* value)
{
    if (!value)
        return {};
    // A missing key and a value that is neither number, text nor bool both end as empty text.
    if (auto n = Number::from_json(*value))
        return number_text(*n);
    if (value->is_text())
        return std::string(value->as_text());
    if (value->is_bool())
        return value->as_bool() ? "True" : "False";
    return {};
}

std::string amount_field_text(const JsonValue* value)
{
    if (value && value->is_number()) {
        const double amount = value->as_double();
        // 4200.5 times 100 is exactly 420050, so it reads "4200.50"; 0.125 gives 12.5 and falls
        // through to field_text. Below 1e13 the cents stay under 2^53, where a double can still
        // hold a fraction or a whole number apart.
        if (std::isfinite(amount) && std::fabs(amount) < 1e13 && std::nearbyint(amount * 100) == amount * 100)
            return two_decimal(amount);
    }
    return field_text(value);
}

std::optional<std::string> purchase_date_problem(std::string_view date)
{
    if (date.empty() || is_calendar_date(date))
        return std::nullopt;
    return "Purchase date: '" + std::string(date) + "' is not a day on the calendar; please enter it as YYYY-MM-DD";
}

std::optional<std::string> stored_purchase_date_problem(const JsonValue& item)
{
    const JsonValue* date = item.is_object() ? item.find(fields::purchase_date) : nullptr;
    // The helper's message serves only as a yes or no here; a missing or non-text date counts as
    // no problem.
    if (!date || !date->is_text() || !purchase_date_problem(date->as_text()))
        return std::nullopt;
    return "Purchase date: '" + std::string(date->as_text()) +
           "' is not a day on the calendar (YYYY-MM-DD). Its cost is at today's exchange rate; correct the date "
           "with Edit Item.";
}

bool tax_exempt(const JsonValue& record)
{
    const JsonValue* exempt = record.is_object() ? record.find("tax_exempt") : nullptr;
    // Only a stored boolean true counts; the text "true" or the number 1 does not.
    return exempt && exempt->is_bool() && exempt->as_bool();
}

void set_tax_exempt(JsonValue& record, bool exempt)
{
    if (exempt)
        record.set("tax_exempt", JsonValue::boolean(true));
    else
        record.remove("tax_exempt");
}

void set_serial_number(JsonValue& record, const std::string& typed)
{
    const std::string serial = trim_white_space(typed);
    if (serial.empty())
        record.remove("serial_number");
    else
        record.set("serial_number", JsonValue::text(serial));
}

}  // namespace velmora
