// SPDX-License-Identifier: GPL-3.0-or-later
#include "present/item_details.h"

#include "present/grading_lines.h"
#include "files/local_time.h"

#include <optional>
#include <filesystem>

#include "prices/valuation.h"
#include "records/item_record.h"
#include "json/number_text.h"
#include "records/record_fields.h"

namespace velmora {
namespace {

// Writes one holding as labelled lines, taking the stored fields one by one and the current value
// and gain from value_item. Purchase amounts stay in the currency they were paid in, while value
// and gain use the display currency's format. Missing or unreadable fields get a fallback text
// instead of stopping the box, and the closing optional lines appear only when they have something
// to say. The helpers here serve those last lines: one treats a missing, non-text or empty field
// as absent, the other cuts a path to its file name.
std::optional<std::string> present_text_of(const JsonValue& item, const JsonField& key)
{
    const JsonValue* v = item.find(key);
    if (!v || !v->is_text() || v->as_text().empty())
        return std::nullopt;
    return std::string(v->as_text());
}

std::string base_name(const std::string& path) { return std::filesystem::path(path).filename().string(); }

}  // namespace

std::string item_details_text(const JsonValue& item, const MetalPrices& prices, const std::string& display_currency,
                              const ExchangeRates& rates, const MoneyFormat& money)
{
    const ItemValuation valuation = value_item(item, prices, display_currency, rates);
    const JsonValue* quantity_value = item.find(fields::quantity);
    // A missing or unreadable quantity counts as one piece in the total below, though the Quantity
    // line still shows an unreadable value as it is stored.
    const Number quantity = quantity_value ? Number::from_json(*quantity_value).value_or(Number::of_integer(1))
                                           : Number::of_integer(1);
    const JsonValue* currency = item.find(fields::purchase_currency);
    // Without a purchase currency the price is taken to be in the display currency.
    const std::string code = currency ? field_text(currency) : display_currency;
    const auto price = item.find(fields::purchase_price) ? Number::from_json(*item.find(fields::purchase_price)) : std::nullopt;
    const auto purity = item.find(fields::purity) ? Number::from_json(*item.find(fields::purity)) : std::nullopt;
    // Records with a missing or odd value still get their box; the gap shows.
    // The fixed form writes the code before the digits ("NZD2500.00").
    MoneyFormat bought_in = money.is_readable() ? MoneyFormat::readable(code) : MoneyFormat(code);
    // This format is built anew for the purchase currency, so the mask has to be carried over from
    // money.
    if (money.is_masked())
        bought_in = bought_in.masked();
    // An unreadable price normally shows its stored text after the code. Under masking it goes
    // through amount() with 0.0 instead, because the raw text would bypass the mask.
    const std::string unit_price = price || money.is_masked() ? bought_in.amount(price ? price->as_double() : 0.0)
                                                              : code + field_text(item.find(fields::purchase_price));
    // The product is formed as a Number and turned into a double once: 3 pieces at 2500 give 7500.
    // With no readable price only the currency code is left.
    const std::string total_price = price ? bought_in.amount((*price * quantity).as_double()) : code;
    // Purity is stored as a fraction, so 0.5 reads 50; an unreadable one is shown as stored, with
    // the same percent sign after it.
    const std::string percent = purity ? number_text(*purity * Number::of_integer(100)) : field_text(item.find(fields::purity));
    const JsonValue* purchase_date = item.find(fields::purchase_date);

    std::string text = "\nItem Details:\n\n";
    text += "Name: " + field_text(item.find(fields::name)) + "\n";
    text += "Type: " + field_text(item.find(fields::metal_type)) + "\n";
    text += "Quantity: " + (quantity_value ? field_text(quantity_value) : std::string("1")) + "\n";
    text += "Weight: " + field_text(item.find(fields::weight)) + " grams\n";
    text += "Purity: " + percent + "%\n";
    text += "Purchase Price: " + unit_price + " each\n";
    text += "Total Purchase: " + total_price + "\n";
    text += "Current Value: " + money.amount(valuation.value) + "\n";
    text += "Gain/Loss: " + money.signed_amount(valuation.gain) + "\n";
    text += "Purchase Date: " + (purchase_date ? field_text(purchase_date) : std::string("Not specified")) + "\n";
    text += "Date Added: " + (item.find(fields::date_added) ? field_text(item.find(fields::date_added)) : std::string("Unknown")) +
            "\n";
    if (const std::string grading = grading_text(item); !grading.empty())
        text += "Grading: " + grading + "\n";
    if (const std::string value = market_value_text(item, money, local_today()); !value.empty())
        text += "Market Value: " + value + "\n";
    if (const auto notes = present_text_of(item, fields::notes))
        text += "\nNotes:\n" + *notes + "\n";
    if (const auto invoice = present_text_of(item, fields::invoice))
        text += "\nInvoice: " + base_name(*invoice) + "\n";
    if (const auto image = present_text_of(item, fields::image))
        text += "Image: " + base_name(*image) + "\n";
    return text;
}

}  // namespace velmora
