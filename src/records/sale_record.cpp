// SPDX-License-Identifier: GPL-3.0-or-later
#include "records/sale_record.h"

#include "records/money_format.h"

#include <algorithm>
#include <cmath>

#include "records/item_fields.h"
#include "records/item_record.h"
#include "files/local_time.h"
#include "records/money_format.h"
#include "json/number_parse.h"
#include "json/number_text.h"
#include "records/record_fields.h"

namespace velmora {
namespace {

// Each message starts with the field it is about.
std::optional<std::string> money_error(const ParsedNumber& parsed, const char* field)
{
    // The parser's own message is dropped for one that names the field, as sale price and dealer
    // fee share this check.
    if (!parsed.ok)
        return std::string(field) + ": please enter a number, for example 1250.00";
    const double value = parsed.value.as_double();
    // Written as a negated range so that NaN, which fails every comparison, is refused too. Zero
    // is accepted.
    if (!(value >= 0 && value <= kMaxSaleAmount))
        return std::string(field) + ": please enter an amount from 0 to 1000000000000";
    return std::nullopt;
}

}  // namespace

// A holding without a quantity key counts as one piece, while a quantity that is there but
// unusable counts as none: 3.0 gives 3, but 2.5, -2 or text gives 0.
std::int64_t pieces_held(const JsonValue& item)
{
    const JsonValue* quantity = item.find(fields::quantity);
    if (!quantity)
        return 1;
    if (quantity->is_integer())
        return std::max<std::int64_t>(quantity->as_integer(), 0);
    if (quantity->is_real()) {
        const double q = quantity->as_real();
        // The upper bound stays below 2^53, where doubles hold whole numbers exactly, and keeps
        // the cast within range. NaN and infinity fail it as well.
        if (q >= 1 && q < 9e15 && q == std::floor(q))
            return static_cast<std::int64_t>(q);
    }
    return 0;
}

// Checks the fields in a fixed order and returns at the first problem, with `error` for the user
// and `failed` for the field to point at. Fields after the failing one are left unset, so use the
// result only when `ok` is true.
SaleInput parse_sale(const SaleTexts& texts, const JsonValue& item, const std::string& today)
{
    SaleInput sale;
    const std::int64_t held = pieces_held(item);
    // This concerns the holding and not something typed, so `failed` is left alone.
    if (held == 0) {
        sale.error = "This holding has no pieces to sell";
        return sale;
    }
    const ParsedNumber quantity = parse_whole_number(texts.quantity);
    if (!quantity.ok || !quantity.value.is_integer || quantity.value.integer < 1 || quantity.value.integer > held) {
        sale.error = held == 1 ? "Pieces sold: this holding has 1 piece, so enter 1"
                               : "Pieces sold: please enter a whole number from 1 to " + std::to_string(held);
        sale.failed = SaleField::quantity;
        return sale;
    }
    sale.quantity = quantity.value.integer;

    // Set ahead of the checks so that each early return below already names its field. Price and
    // fee do the same, and it goes back to none at the end.
    sale.failed = SaleField::sale_date;
    if (!is_calendar_date(texts.sale_date)) {
        sale.error = texts.sale_date.empty()
                         ? "Sale date: please enter the day of the sale as YYYY-MM-DD"
                         : "Sale date: " + texts.sale_date + " is not a day on the calendar; please enter it as YYYY-MM-DD";
        return sale;
    }
    // Dates written YYYY-MM-DD sort as text in day order, so a plain comparison will do. If
    // `today` is not a calendar day, this check is skipped.
    if (is_calendar_date(today) && texts.sale_date > today) {
        sale.error = "Sale date: " + texts.sale_date + " is after today";
        return sale;
    }
    const JsonValue* bought = item.find(fields::purchase_date);
    // A stored purchase date that is not a calendar day cannot block the sale. Selling on the day
    // of purchase is allowed.
    if (bought && bought->is_text() && is_calendar_date(bought->as_text()) && texts.sale_date < bought->as_text()) {
        sale.error = "Sale date: " + texts.sale_date + " is before the purchase date " + std::string(bought->as_text());
        return sale;
    }
    sale.sale_date = texts.sale_date;

    sale.failed = SaleField::sale_price;
    const ParsedNumber price = parse_real_number(texts.sale_price);
    if (auto error = money_error(price, "Sale price")) {
        sale.error = *error;
        return sale;
    }
    sale.sale_price = price.value;
    // Taken as passed; only the amounts are checked here.
    sale.sale_currency = texts.sale_currency;

    sale.failed = SaleField::sale_fee;
    const ParsedFee fee = parse_fee(texts.sale_fee);
    if (!fee.ok) {
        sale.error = fee.error;
        return sale;
    }
    sale.sale_fee = fee.value;
    sale.notes = trim_white_space(texts.notes);
    sale.failed = SaleField::none;
    sale.ok = true;
    return sale;
}

std::optional<std::string> fee_over_proceeds(const SaleInput& sale, bool masked)
{
    // The sale price is per piece: 3 pieces at 100.00 make 300.00, so a fee of 300.00 raises no
    // question and 300.01 does.
    const double proceeds = sale.sale_price.as_double() * static_cast<double>(sale.quantity);
    const double fee = sale.sale_fee.as_double();
    if (!(fee > proceeds))
        return std::nullopt;
    // Hides both amounts in discreet mode; the currency still shows.
    const auto amount = [masked](double value) { return masked ? std::string(kAmountMask) : two_decimal(value); };
    return "The fee (" + amount(fee) + " " + sale.sale_currency + ") is larger than the proceeds (" + amount(proceeds) +
           " " + sale.sale_currency + "). Record it anyway?";
}

std::int64_t next_sale_id(const RecordList& sales)
{
    std::int64_t largest = 0;
    for (const JsonValue& sale : sales)
        if (const JsonValue* id = sale.is_object() ? sale.find(fields::sale_id) : nullptr; id && id->is_integer())
            largest = std::max(largest, id->as_integer());
    return largest + 1;
}

std::optional<std::int64_t> disposal_id_of(const JsonValue& sale)
{
    const JsonValue* id = sale.is_object() ? sale.find("disposal_id") : nullptr;
    return id && id->is_integer() ? std::optional<std::int64_t>(id->as_integer()) : std::nullopt;
}

std::int64_t next_disposal_id(const RecordList& sales)
{
    std::int64_t largest = 0;
    for (const JsonValue& sale : sales)
        largest = std::max(largest, disposal_id_of(sale).value_or(0));
    return largest + 1;
}

// Gives places in list order, the asked-for sale among them. A sale without a disposal id stands
// alone, and an index past the end gives an empty list.
std::vector<size_t> sales_of_disposal(const RecordList& sales, size_t sale_index)
{
    const std::optional<std::int64_t> id = sale_index < sales.size() ? disposal_id_of(sales[sale_index]) : std::nullopt;
    // Needed before the loop: two empty optionals compare equal, so without this return all sales
    // lacking an id would be taken for one disposal.
    if (!id)
        return sale_index < sales.size() ? std::vector<size_t>{sale_index} : std::vector<size_t>{};
    std::vector<size_t> places;
    for (size_t place = 0; place < sales.size(); ++place)
        if (disposal_id_of(sales[place]) == id)
            places.push_back(place);
    return places;
}

// Leaves sale_id, date_recorded and the stored holding untouched, so it suits an existing sale as
// well as a new one.
void set_sale_fields(JsonValue& record, const SaleInput& sale)
{
    record.set(fields::sale_date, JsonValue::text(sale.sale_date));
    record.set(fields::quantity, JsonValue::integer(sale.quantity));
    // Price and fee are stored as reals even when typed whole, while the quantity stays an
    // integer.
    record.set(fields::sale_price, JsonValue::real(sale.sale_price.as_double()));
    record.set(fields::sale_currency, JsonValue::text(sale.sale_currency));
    record.set(fields::sale_fee, JsonValue::real(sale.sale_fee.as_double()));
    record.set(fields::notes, JsonValue::text(sale.notes));
}

JsonValue new_sale_record(std::int64_t sale_id, const SaleInput& sale, const JsonValue& item, std::time_t recorded)
{
    JsonValue record = JsonValue::object();
    record.set(fields::sale_id, JsonValue::integer(sale_id));
    set_sale_fields(record, sale);
    record.set("date_recorded", JsonValue::text(format_local_time(recorded, kStampPattern)));
    // fee_share_of_sale divides this holding's fee by its quantity, so the two must describe the
    // same number of pieces.
    record.set(fields::item, item);
    return record;
}

ParsedFee parse_fee(const std::string& text)
{
    ParsedFee fee;
    // A blank fee is valid and leaves `value` at its default.
    if (trim_white_space(text).empty()) {
        fee.ok = true;
        return fee;
    }
    const ParsedNumber parsed = parse_real_number(text);
    if (auto error = money_error(parsed, "Dealer fee")) {
        fee.error = *error;
        return fee;
    }
    fee.value = parsed.value;
    fee.ok = true;
    return fee;
}

// Identifies a holding by when it was added, its name and its purchase date. The key is made of
// values, so renaming a holding or changing its date gives it another key.
std::optional<HoldingKey> holding_key(const JsonValue& record)
{
    if (!record.is_object())
        return std::nullopt;
    auto text = [&record](const char* key) -> std::optional<std::string> {
        const JsonValue* value = record.find(key);
        // A missing key reads as empty text, but a value of another type means no key at all. Only
        // date_added must be non-empty.
        if (!value)
            return std::string();
        if (!value->is_text())
            return std::nullopt;
        return std::string(value->as_text());
    };
    auto added = text("date_added");
    auto name = text("name");
    auto bought = text("purchase_date");
    if (!added || !name || !bought || added->empty())
        return std::nullopt;
    return HoldingKey{*added, *name, *bought};
}

double purchase_fee_of(const JsonValue& item)
{
    const JsonValue* fee = item.find(fields::purchase_fee);
    if (!fee || !fee->is_number())
        return 0.0;
    const double value = fee->as_double();
    // Keeps infinity and NaN out of later sums; a missing or non-number fee is likewise 0.
    return std::isfinite(value) ? value : 0.0;
}

JsonValue quantity_like(const JsonValue& record, std::int64_t pieces)
{
    const JsonValue* quantity = record.find(fields::quantity);
    // Keeps the number kind the record already uses: with 5.0 stored, 3 pieces come back as 3.0,
    // and with 5 stored, as 3.
    return quantity && quantity->is_real() ? JsonValue::real(static_cast<double>(pieces)) : JsonValue::integer(pieces);
}

double fee_share_of_sale(const JsonValue& sale)
{
    const JsonValue* item = sale.find(fields::item);
    const JsonValue* quantity = sale.find(fields::quantity);
    if (!item || !quantity || !quantity->is_number())
        return 0.0;
    const std::int64_t held = pieces_held(*item);
    // The sale's share of the purchase fee by pieces: a fee of 30 on 10 pieces, 4 of them sold,
    // gives 12. The test on `held` prevents a division by zero.
    return held > 0 ? purchase_fee_of(*item) * quantity->as_double() / static_cast<double>(held) : 0.0;
}

void set_purchase_fee(JsonValue& record, const Number& fee)
{
    // Zero is stored as no key, which purchase_fee_of reads back as 0.
    if (fee.as_double() == 0.0) {
        record.remove("purchase_fee");
        return;
    }
    record.set(fields::purchase_fee, fee.to_json());
}

}  // namespace velmora
