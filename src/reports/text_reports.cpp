// SPDX-License-Identifier: GPL-3.0-or-later
#include "reports/text_reports.h"

#include "prices/valuation.h"
#include "records/item_record.h"
#include "files/local_time.h"
#include "json/number_text.h"
#include "records/record_fields.h"

namespace velmora {

// Builds two plain-text views of the same collection: a full report with the metal prices, every
// holding and the counts, and a shorter summary of values, costs and gain. Each function appends
// to one string through a small line lambda; the report ends its lines with line_end, the summary
// with a bare newline. Metals go by index 0 to 4 in both, so names, prices and units must keep one
// order. Both take their counts from count_items, and neither keeps anything between calls.
std::string text_report(const ReportInputs& in, std::time_t now, const char* line_end)
{
    std::string out;
    auto line = [&](const std::string& text) { out += text + line_end; };
    const std::string wide_rule(60, '=');
    const std::string dashes(60, '-');
    line("BULLION COLLECTION REPORT");
    line(wide_rule);
    line("Generated on: " + format_local_time(now, kStampPattern));
    line("Currency: " + in.currency);
    line(wide_rule);
    line("");
    for (size_t m = 0; m < 5; ++m) {
        line(std::string("Live ") + kMetalNames[m] + " Price: " + in.symbol +
             two_decimal(in.prices.prices[m].as_double()) + kPriceUnits[m]);
    }
    line("");
    line("YOUR COLLECTION:");
    line(dashes);
    for (const JsonValue& item : in.items) {
        const Number quantity = item_quantity(item);
        const std::string bought_in = purchase_currency_of(item, in.currency);
        // The stored price is for one piece: 4 pieces at 25 are 100 in the purchase currency. That
        // product is then converted with the rates in the inputs, whatever the purchase date, and
        // both amounts are printed.
        const Number stored_total = number_of(item, fields::purchase_price) * quantity;
        const Number total = convert_currency(in.rates, stored_total, bought_in, in.currency);
        line("ID: " + text_of(item, fields::id));
        line("Name: " + text_of(item, fields::name));
        line("Type: " + text_of(item, fields::metal_type));
        line("Quantity: " + number_text(quantity));
        line("Weight: " + text_of(item, fields::weight) + "g");
        // Purity is a fraction: 0.925 times 100 gives the 92.5 of the percentage.
        line("Purity: " + number_text(number_of(item, fields::purity) * Number::of_integer(100)) + "%");
        line("Purchase Price: " + in.symbol + two_decimal(total.as_double()) + " (Originally: " + bought_in +
             two_decimal(stored_total.as_double()) + ")");
        // Only a missing key prints Not specified; a date that is present is printed as text_of
        // gives it.
        line("Purchase Date: " + (item.contains("purchase_date") ? text_of(item, fields::purchase_date) : "Not specified"));
        line("Date Added: " + text_of(item, fields::date_added));
        const JsonValue* notes = item.find(fields::notes);
        if (notes && !field_text(notes).empty())
            line("Notes: " + field_text(notes));
        if (const std::string invoice = base_name_of(item, fields::invoice); !invoice.empty())
            line("Invoice: " + invoice);
        if (const std::string image = base_name_of(item, fields::image); !image.empty())
            line("Image: " + image);
        line(std::string(40, '-'));
    }
    const ItemCounts counts = count_items(in.items);
    line("");
    line("PORTFOLIO SUMMARY:");
    line(dashes);
    line("Total Items: " + std::to_string(counts.total));
    line("Total Quantity: " + number_text(counts.quantity));
    // Must keep the order of per_kind, which is read by the same index.
    const char* labels[] = {"Gold Items", "Silver Items", "Platinum Items", "Palladium Items", "Copper Items",
                            "Collectibles"};
    for (size_t k = 0; k < 6; ++k)
        line(std::string(labels[k]) + ": " + std::to_string(counts.per_kind[k]));
    return out;
}

// Sums value and cost per group in one pass, then takes gain and return from the totals of those
// groups, so before rounding the printed groups add up to the TOTAL lines.
std::string portfolio_summary_text(const ReportInputs& in, const MoneyFormat& money)
{
    std::array<double, 6> values{};
    std::array<double, 6> costs{};
    for (const JsonValue& item : in.items) {
        const ItemValuation v = value_item(item, in.prices, in.currency, in.rates);
        const JsonValue* type = item.find(fields::metal_type);
        // Collectibles is the fallback: a missing type, one that isn't text or an unlisted name
        // lands in the last group, so no holding drops out of the totals.
        size_t group = 5;
        for (size_t m = 0; m < 5; ++m) {
            if (type && type->is_text() && type->as_text() == kMetalNames[m])
                group = m;
        }
        values[group] += v.value;
        costs[group] += v.cost;
    }
    double total_value = 0, total_cost = 0;
    for (size_t g = 0; g < 6; ++g) {
        total_value += values[g];
        total_cost += costs[g];
    }
    const double gain = total_value - total_cost;
    // A cost of 1,000 and a value of 1,200 give 200 / 1000 * 100 = 20%. Without a cost the return
    // is 0, which avoids a division by zero.
    const double return_percent = total_cost > 0 ? gain / total_cost * 100 : 0.0;
    const ItemCounts counts = count_items(in.items);

    std::string out;
    auto line = [&](const std::string& text) { out += text + "\n"; };
    const char* groups[] = {"Gold", "Silver", "Platinum", "Palladium", "Copper", "Collectibles"};
    line("");
    line("📊 PORTFOLIO SUMMARY");
    line("");
    line("Live Prices:");
    for (size_t m = 0; m < 5; ++m)
        line(std::string("  ") + kMetalNames[m] + ": " + money.amount(in.prices.prices[m].as_double()) +
             kPriceUnits[m]);
    line("");
    line("Current Values:");
    for (size_t g = 0; g < 6; ++g)
        line(std::string("  ") + groups[g] + ": " + money.amount(values[g]));
    line("  TOTAL: " + money.amount(total_value));
    line("");
    line("Purchase Values:");
    for (size_t g = 0; g < 6; ++g)
        line(std::string("  ") + groups[g] + ": " + money.amount(costs[g]));
    line("  TOTAL: " + money.amount(total_cost));
    line("");
    line("Performance:");
    line("  Total Gain/Loss: " + money.signed_amount(gain));
    line("  Return: " + signed_one_decimal(return_percent) + "% (simple return since purchase)");
    line("");
    line("Collection:");
    line("  Total Items: " + std::to_string(counts.total));
    line("  Total Quantity: " + number_text(counts.quantity));
    const char* labels[] = {"Gold Items", "Silver Items", "Platinum Items", "Palladium Items", "Copper Items",
                            "Collectibles"};
    // These counts come from count_items and not from the grouping above, so a new kind has to be
    // added to both.
    for (size_t k = 0; k < 6; ++k)
        line(std::string("  ") + labels[k] + ": " + std::to_string(counts.per_kind[k]));
    return out;
}

}  // namespace velmora
