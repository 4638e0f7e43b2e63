// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include "reports/pdf_contents.h"
#include "reports/text_reports.h"
#include "json/json_reader.h"
#include "support/temp_work_dir.h"
#include "files/local_time.h"

namespace velmora {
namespace {

// Pins the exact wording and figures of the text report, the portfolio summary and the PDF's
// contents. Each test parses a small JSON list, takes prices from get_live_prices_for_chart with
// an empty first argument, and compares the result with text worked out beforehand. The expected
// amounts therefore depend on the built-in prices and on these default rates, and a change to
// either means new figures below. The text report and PDF tests share one mixed collection, which
// the PDF test alters first.
const ExchangeRates kRates = default_exchange_rates();

using test::parse_list;

// Each record leaves something out or empty: Bar has no quantity or purchase date and has empty
// notes, Medal has no purchase currency and an empty purchase date. Weights are written both as 31
// and as 10.0 because the report keeps that difference.
const char* kMixed = R"([
  {"id": 1, "name": "US Coin", "metal_type": "Collectible", "quantity": 2, "weight": 31.1, "purity": 0.999,
   "purchase_price": 100, "purchase_currency": "USD", "purchase_date": "2024-01-15",
   "date_added": "2024-01-15 10:30:00", "notes": "first line\nsecond line", "invoice": "invoices/invoice_1_x.pdf"},
  {"id": 2, "name": "Bar", "metal_type": "Gold", "weight": 31, "purity": 0.58, "purchase_price": 90.0,
   "purchase_currency": "NZD", "date_added": "2024-01-16 11:00:00", "notes": "", "image": "item_images/i.png"},
  {"id": 3, "name": "Medal", "metal_type": "Bronze", "quantity": 1, "weight": 10.0, "purity": 1.0,
   "purchase_price": 2.5, "purchase_date": "", "date_added": "2024-01-17 12:00:00"}
])";

std::string report_of(const RecordList& items, std::time_t now)
{
    const MetalPrices prices = get_live_prices_for_chart({}, "NZD", kRates);
    const std::string currency = "NZD";
    const std::string symbol = "$";
    return text_report({items, prices, currency, kRates, symbol}, now, "\n");
}

TEST(TextReport, MixedCollection)
{
    const std::time_t now = 1700000000;
    // The stamp is formatted by the same local-time function, so the test holds in any time zone.
    // Prices are the US dollar ones times 1.65: gold 1950 gives 3217.50, copper 3.80 gives 6.27.
    const std::string head = "BULLION COLLECTION REPORT\n" + std::string(60, '=') + "\nGenerated on: " +
                             format_local_time(now, kStampPattern) + "\nCurrency: NZD\n" + std::string(60, '=') +
                             "\n\nLive Gold Price: $3217.50/oz\nLive Silver Price: $37.95/oz\n"
                             "Live Platinum Price: $1567.50/oz\nLive Palladium Price: $1815.00/oz\n"
                             "Live Copper Price: $6.27/lb\n\nYOUR COLLECTION:\n" + std::string(60, '-') + "\n";
    const std::string rule(40, '-');
    // US Coin costs 100 USD a piece, so two make USD200.00, or 330.00 at 1.65. Purity 0.58 times
    // 100 is 57.99999999999999 in doubles and is printed unrounded. A missing purchase date reads
    // "Not specified" while an empty one stays empty, empty notes get no line, and attachments
    // show only their file name.
    const std::string blocks =
        "ID: 1\nName: US Coin\nType: Collectible\nQuantity: 2\nWeight: 31.1g\nPurity: 99.9%\n"
        "Purchase Price: $330.00 (Originally: USD200.00)\nPurchase Date: 2024-01-15\nDate Added: 2024-01-15 10:30:00\n"
        "Notes: first line\nsecond line\nInvoice: invoice_1_x.pdf\n" + rule + "\n"
        "ID: 2\nName: Bar\nType: Gold\nQuantity: 1\nWeight: 31g\nPurity: 57.99999999999999%\n"
        "Purchase Price: $90.00 (Originally: NZD90.00)\nPurchase Date: Not specified\nDate Added: 2024-01-16 11:00:00\n"
        "Image: i.png\n" + rule + "\n"
        "ID: 3\nName: Medal\nType: Bronze\nQuantity: 1\nWeight: 10.0g\nPurity: 100.0%\n"
        "Purchase Price: $2.50 (Originally: NZD2.50)\nPurchase Date: \nDate Added: 2024-01-17 12:00:00\n" + rule + "\n";
    // The quantity is 2 + 1 + 1, since Bar's missing quantity counts as one. Medal is bronze, so
    // it is in the total of three but in none of the metal or collectible counts.
    const std::string tail = "\nPORTFOLIO SUMMARY:\n" + std::string(60, '-') +
                             "\nTotal Items: 3\nTotal Quantity: 4\nGold Items: 1\nSilver Items: 0\nPlatinum Items: 0\n"
                             "Palladium Items: 0\nCopper Items: 0\nCollectibles: 1\n";
    EXPECT_EQ(report_of(parse_list(kMixed), now), head + blocks + tail);
}

TEST(TextReport, EmptyCollectionHasHeadAndTail)
{
    const std::string report = report_of({}, 0);
    // The summary follows the heading's rule directly, with no placeholder for an empty list. The
    // time stamp is not compared, so 0 will do for now.
    EXPECT_NE(report.find("YOUR COLLECTION:\n" + std::string(60, '-') + "\n\nPORTFOLIO SUMMARY:\n"), std::string::npos);
    EXPECT_TRUE(report.ends_with("Total Items: 0\nTotal Quantity: 0\nGold Items: 0\nSilver Items: 0\nPlatinum Items: 0\n"
                                 "Palladium Items: 0\nCopper Items: 0\nCollectibles: 0\n"));
}

TEST(PortfolioSummary, WholeTexts)
{
    const MetalPrices prices = get_live_prices_for_chart({}, "USD", kRates);
    const std::string currency = "USD";
    const std::string symbol = "$";
    // 453.592 g is one pound, so the copper is worth exactly one pound's price, 3.80. Bronze has
    // no price and is valued at its cost, 2 × 7 = 14. Neither names a purchase currency, and their
    // prices stand unconverted.
    const RecordList loss = parse_list(R"([
      {"metal_type": "Copper", "weight": 453.592, "purity": 1.0, "purchase_price": 6.3},
      {"metal_type": "Bronze", "weight": 1, "purity": 1, "purchase_price": 7, "quantity": 2}])");
    // The value is 3.80 + 14.00 = 17.80 against a cost of 20.30, so the loss is 2.50 and the
    // return -2.50 / 20.30, or -12.3%. The bronze adds to the Collectibles amounts, yet the
    // Collectibles count stays 0.
    EXPECT_EQ(portfolio_summary_text({loss, prices, currency, kRates, symbol}, symbol),
              "\n📊 PORTFOLIO SUMMARY\n\nLive Prices:\n  Gold: $1950.00/oz\n  Silver: $23.00/oz\n"
              "  Platinum: $950.00/oz\n  Palladium: $1100.00/oz\n  Copper: $3.80/lb\n\nCurrent Values:\n"
              "  Gold: $0.00\n  Silver: $0.00\n  Platinum: $0.00\n  Palladium: $0.00\n  Copper: $3.80\n"
              "  Collectibles: $14.00\n  TOTAL: $17.80\n\nPurchase Values:\n  Gold: $0.00\n  Silver: $0.00\n"
              "  Platinum: $0.00\n  Palladium: $0.00\n  Copper: $6.30\n  Collectibles: $14.00\n  TOTAL: $20.30\n\n"
              "Performance:\n  Total Gain/Loss: $-2.50\n  Return: -12.3% (simple return since purchase)\n\nCollection:\n  Total Items: 2\n"
              "  Total Quantity: 3\n  Gold Items: 0\n  Silver Items: 0\n  Platinum Items: 0\n  Palladium Items: 0\n"
              "  Copper Items: 1\n  Collectibles: 0\n");

    // With nothing bought the cost is zero; the return must still print as +0.0%, not as the
    // result of a division by zero.
    const std::string empty = portfolio_summary_text({{}, prices, currency, kRates, symbol}, symbol);
    EXPECT_NE(empty.find("  TOTAL: $0.00\n\nPurchase Values:"), std::string::npos);
    EXPECT_NE(empty.find("  Total Gain/Loss: $+0.00\n  Return: +0.0% (simple return since purchase)\n"), std::string::npos);
}

TEST(PdfContents, SummaryAndCells)
{
    const MetalPrices prices = get_live_prices_for_chart({}, "NZD", kRates);
    const std::string currency = "NZD";
    const std::string symbol = "$";
    RecordList items = parse_list(kMixed);
    // Names of 31 and 30 characters sit on either side of the length at which the name cell is
    // cut.
    items[0].set("name", JsonValue::text(std::string(31, 'x')));
    items[1].set("name", JsonValue::text(std::string(30, 'y')));
    items[1].set("date_added", JsonValue::text("10/03/2024"));
    items[2].remove("date_added");
    const PdfContents pdf = pdf_contents({items, prices, currency, kRates, symbol}, 0);
    // Stops the test here on failure, so the indexing below never runs on contents that were not
    // built.
    ASSERT_TRUE(pdf.ok) << pdf.error;
    EXPECT_EQ(pdf.summary_lines.size(), 16u);
    EXPECT_EQ(pdf.summary_lines[0], "Portfolio Summary");
    EXPECT_EQ(pdf.summary_lines[1], "Total Items: 3");
    EXPECT_EQ(pdf.summary_lines[8], "Collectibles: 1");
    EXPECT_EQ(pdf.summary_lines[13], "Copper Price: $6.27/lb");
    EXPECT_EQ(pdf.headings[6], "Price$");
    // The cut keeps 30 characters and then adds the dots, so the cell holds 33; a name of exactly
    // 30 is left whole.
    EXPECT_EQ(pdf.rows[0][1], std::string(30, 'x') + "...");
    EXPECT_EQ(pdf.rows[1][1], std::string(30, 'y'));
    EXPECT_EQ(pdf.rows[0][6], "165.00");  // the converted unit price, not the total
    EXPECT_EQ(pdf.rows[0][7], "2024-01-15");
    // Bar has no purchase date, so its cell comes from date_added, passed through although it is
    // not in year-first form. Medal has an empty purchase date and lost its date_added above,
    // which leaves "Unknown".
    EXPECT_EQ(pdf.rows[1][7], "10/03/2024");
    EXPECT_EQ(pdf.rows[2][7], "Unknown");
    EXPECT_EQ(pdf.rows[1][4], "31g");
    EXPECT_EQ(pdf.rows[1][5], "57.99999999999999%");
}

}  // namespace
}  // namespace velmora
