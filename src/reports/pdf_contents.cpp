// SPDX-License-Identifier: GPL-3.0-or-later
#include "reports/pdf_contents.h"

#include "files/attachments.h"
#include "records/item_record.h"
#include "files/local_time.h"
#include "json/number_text.h"
#include "records/record_fields.h"

namespace velmora {
// Turns items, prices and currency settings into the plain strings of the PDF report, with no
// layout or drawing. pdf_contents checks the required keys, fills the summary from count_items and
// the prices, then builds a row per item, passing its name through shortened_name. That function
// takes a prefix shorter than the name as the sign that something was cut. ok is set last, so a
// result without it holds an error instead of a report.
std::string shortened_name(const std::string& name)
{
    const std::string thirty = utf8_prefix(name, 30);
    return thirty.size() < name.size() ? thirty + "..." : name;
}

PdfContents pdf_contents(const ReportInputs& in, std::time_t now)
{
    PdfContents contents;
    // Checked before anything is added, so on failure the summary and the rows stay empty.
    if (auto missing = missing_key(in.items, {"id", "name", "metal_type", "weight", "purity", "purchase_price"})) {
        contents.error = *missing;
        return contents;
    }
    const ItemCounts counts = count_items(in.items);
    auto& lines = contents.summary_lines;
    lines.push_back("Portfolio Summary");
    lines.push_back("Total Items: " + std::to_string(counts.total));
    lines.push_back("Total Quantity: " + number_text(counts.quantity));
    // Same order as ItemCounts::per_kind, since the index alone pairs a label with its count.
    const char* kinds[] = {"Gold Items", "Silver Items", "Platinum Items", "Palladium Items", "Copper Items",
                           "Collectibles"};
    for (size_t k = 0; k < 6; ++k)
        lines.push_back(std::string(kinds[k]) + ": " + std::to_string(counts.per_kind[k]));
    for (size_t m = 0; m < 5; ++m)
        lines.push_back(std::string(kMetalNames[m]) + " Price: " + in.symbol +
                        two_decimal(in.prices.prices[m].as_double()) + kPriceUnits[m]);
    lines.push_back("Currency: " + in.currency);
    lines.push_back("Report Date: " + format_local_time(now, "%Y-%m-%d %H:%M"));

    contents.headings = {"ID", "Name", "Type", "Qty", "Weight", "Purity%", "Price" + in.symbol, "Date Added"};
    for (const JsonValue& item : in.items) {
        const std::string bought_in = purchase_currency_of(item, in.currency);
        // Items may have been bought in different currencies, but the price column carries a
        // single symbol.
        const Number price = convert_currency(in.rates, number_of(item, fields::purchase_price), bought_in, in.currency);
        const JsonValue* added = item.find(fields::date_added);
        // No date gives "Unknown", a readable stamp gives its day, and anything else is shown as
        // it was stored.
        std::string date = "Unknown";
        if (added) {
            const auto day = added->is_text() ? date_of_stamp(added->as_text()) : std::nullopt;
            date = day ? *day : field_text(added);
        }
        // The cells follow the order of headings. Purity is stored as a fraction: 0.999 times 100
        // is shown as a percentage of 99.9.
        contents.rows.push_back({text_of(item, fields::id), shortened_name(text_of(item, fields::name)), text_of(item, fields::metal_type),
                                 number_text(item_quantity(item)), text_of(item, fields::weight) + "g",
                                 number_text(number_of(item, fields::purity) * Number::of_integer(100)) + "%",
                                 two_decimal(price.as_double()), date});
    }
    contents.ok = true;
    return contents;
}

}  // namespace velmora
