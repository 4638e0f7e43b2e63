// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include "json/json_reader.h"
#include "present/portfolio_contents.h"

namespace velmora {
namespace {

// Builds the holdings table from small JSON collections and checks its cells, row flags, totals
// and status line. A collection is parsed, priced and turned into rows, and a cell's text is then
// made on demand from a record and its row. The tests share these default rates and pass an empty
// price history, so the expected amounts can be written out as constants. One test also revalues
// existing rows at changed prices and compares them with a table built afresh.
const ExchangeRates kRates = default_exchange_rates();

using Cells = std::array<std::string, PortfolioColumnCount>;

// Renders each column of one row, so that two whole rows can be compared in a single check. The
// record and the row must belong to the same holding, since portfolio_cell reads both.
Cells texts_of(const JsonValue& item, const PortfolioRow& row)
{
    Cells texts;
    for (int column = 0; column < PortfolioColumnCount; ++column)
        texts[static_cast<size_t>(column)] = portfolio_cell(item, row, column, "$");
    return texts;
}

// The contents with the records their rows are made from.
struct Shown : PortfolioContents {
    // Must stay in the order of rows: cell and texts use one index for both lists.
    RecordList items;
    std::string cell(size_t row, int column) const { return portfolio_cell(items[row], rows[row], column, "$"); }
    Cells texts(size_t row) const { return texts_of(items[row], rows[row]); }
};

// Parses the collection, prices it in the given currency and builds its contents. The amounts are
// in that currency although the symbol is a plain $ throughout.
Shown contents_of(const std::string& collection, const std::string& currency = "NZD", const RecordList& history = {})
{
    JsonParseResult parsed = parse_json(collection);
    // ASSERT_TRUE returns without a value and would not compile in a function that returns one, so
    // a failed parse is recorded here and the function goes on.
    EXPECT_TRUE(parsed.ok) << parsed.error;
    Shown shown;
    shown.items = parsed.value.items();
    const MetalPrices prices = get_live_prices_for_chart(history, currency, kRates);
    // Assigns the base part alone, which leaves the items set above in place for later calls of
    // cell.
    static_cast<PortfolioContents&>(shown) = build_portfolio_contents({shown.items, prices, currency, kRates, "$"});
    return shown;
}

TEST(PortfolioContents, EmptyCollection)
{
    const Shown c = contents_of("[]");
    EXPECT_TRUE(c.rows.empty());
    EXPECT_EQ(c.total_purchase, "Total Purchase: $0.00");
    EXPECT_EQ(c.total_current, "Total Current: $0.00");
    // A gain of exactly zero takes a plus and does not count as negative.
    EXPECT_EQ(c.total_gain, "Total Gain/Loss: $+0.00");
    EXPECT_FALSE(c.total_gain_negative);
    EXPECT_EQ(c.gold_total, "Gold Total: $0.00");
    EXPECT_EQ(c.silver_total, "Silver Total: $0.00");
    EXPECT_EQ(c.item_count, "Total Items: 0 | Total Quantity: 0");
    EXPECT_EQ(c.stats, "Items: 0 | Qty: 0");
    EXPECT_EQ(c.status, "Total Value: $0.00 | Total Gain/Loss: $+0.00 | Items: 0");
}

TEST(PortfolioContents, MixedCollectionRows)
{
    const Shown c = contents_of(R"([
      {"id": 1, "name": "Gold Maple", "metal_type": "Gold", "quantity": 1, "weight": 31.1, "purity": 0.9999,
       "purchase_price": 2500.0, "purchase_currency": "NZD", "date_added": "2024-01-15 10:30:00",
       "invoice": "invoices/invoice_1_20240115_103000.pdf"},
      {"id": 2, "name": "Odd Bar", "metal_type": "Silver", "quantity": 5, "weight": 31, "purity": 0.58,
       "purchase_price": 35, "date_added": "2024-01-15", "image": "item_images/image_2.png", "invoice": ""},
      {"id": 3, "name": "Old Coin", "metal_type": "Collectible", "weight": 31.0, "purity": 1,
       "purchase_price": 100, "purchase_currency": "USD"},
      {"id": 4, "name": "Plat", "metal_type": "Platinum", "quantity": 2, "weight": 10.0, "purity": 0.999,
       "purchase_price": 1000, "purchase_currency": "NZD", "date_added": "2024-02-30 10:00:00"}
    ])");
    ASSERT_EQ(c.rows.size(), 4u);
    // Costs are price times quantity in NZD. Odd Bar names no currency and its 35 is taken as NZD:
    // 5 * 35 = 175.00, and 109.69 - 175.00 = -65.31. Old Coin costs 100 USD, at 1.65 that is
    // 165.00, and a collectible is valued at its cost, so its gain is zero. Plat's date, 30
    // February, does not exist and is shown as stored, time included.
    const Cells expected[] = {
        {"1", "Gold", "Gold Maple", "1", "31.1g", "99.99%", "$2500.00", "$3216.82", "$+716.82", "📎", "",
         "2024-01-15"},
        {"2", "Silver", "Odd Bar", "5", "31g", "57.99999999999999%", "$175.00", "$109.69", "$-65.31", "", "🖼️",
         "2024-01-15"},
        {"3", "Collectible", "Old Coin", "1", "31.0g", "100%", "$165.00", "$165.00", "$+0.00", "", "", "Unknown"},
        {"4", "Platinum", "Plat", "2", "10.0g", "99.9%", "$2000.00", "$1006.92", "$-993.08", "", "",
         "2024-02-30 10:00:00"},
    };
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(c.texts(i), expected[i]) << "row " << i;
        EXPECT_FALSE(c.rows[i].incomplete);
    }
    // The platinum value counts in the current total only.
    EXPECT_EQ(c.gold_total, "Gold Total: $3216.82");
    EXPECT_EQ(c.silver_total, "Silver Total: $109.69");
    // The total adds the values before rounding: the four cells as shown would add up to 4498.43,
    // a cent more.
    EXPECT_EQ(c.total_current, "Total Current: $4498.42");
    // Old Coin has no quantity and counts as one: 1 + 5 + 1 + 2 = 9.
    EXPECT_EQ(c.item_count, "Total Items: 4 | Total Quantity: 9");
    EXPECT_EQ(c.stats, "Items: 4 | Qty: 9");
}

TEST(PortfolioContents, TotalGainSignAndColour)
{
    // A loss that rounds to zero still shows its sign and counts as a loss.
    const Shown tiny_loss = contents_of(R"([
      {"id": 1, "name": "a", "metal_type": "Collectible", "weight": 1, "purity": 1, "purchase_price": 10,
       "purchase_currency": "NZD"},
      {"id": 2, "name": "b", "metal_type": "Gold", "weight": 0.0, "purity": 1, "purchase_price": 0.001,
       "purchase_currency": "NZD"}
    ])");
    // The collectible cancels out at 10 on both sides. The weightless gold is worth 0 and cost
    // 0.001, which leaves -0.001.
    EXPECT_EQ(tiny_loss.total_gain, "Total Gain/Loss: $-0.00");
    EXPECT_TRUE(tiny_loss.total_gain_negative);

    const Shown loss = contents_of(R"([
      {"id": 1, "name": "a", "metal_type": "Collectible", "weight": 1, "purity": 1, "purchase_price": 100,
       "purchase_currency": "USD"}
    ])", "NZD");
    // Cost and value are converted at the same rate, so a purchase in another currency shows no
    // gain from the exchange alone.
    EXPECT_EQ(loss.cell(0, ColumnGain), "$+0.00");
    EXPECT_EQ(loss.status, "Total Value: $165.00 | Total Gain/Loss: $+0.00 | Items: 1");

    // Not a number is neither gain nor loss: drawn in the neutral colour.
    const Shown unknown = contents_of(R"([
      {"id": 1, "name": "a", "metal_type": "Collectible", "weight": 1, "purity": 1, "purchase_price": NaN}
    ])");
    EXPECT_EQ(unknown.cell(0, ColumnGain), "$nan");
    EXPECT_TRUE(unknown.rows[0].unknown);
    EXPECT_FALSE(unknown.rows[0].loss);
    // The row's NaN carries through into the total, which therefore has to be flagged as well.
    EXPECT_TRUE(unknown.total_gain_unknown);
    EXPECT_FALSE(loss.total_gain_unknown);
}

TEST(PortfolioContents, RealQuantitiesMakeARealTotal)
{
    const Shown c = contents_of(R"([
      {"id": 1, "name": "a", "metal_type": "Gold", "weight": 1, "purity": 1, "purchase_price": 1, "quantity": 2},
      {"id": 2, "name": "b", "metal_type": "Gold", "weight": 1, "purity": 1, "purchase_price": 1, "quantity": 1.5}
    ])");
    EXPECT_EQ(c.cell(1, ColumnQuantity), "1.5");
    // 2 + 1.5 = 3.5: one real quantity turns the sum real, where whole quantities alone give a
    // bare integer.
    EXPECT_EQ(c.stats, "Items: 2 | Qty: 3.5");
}

// A price cycle values the rows again in place; what it shows must be what
// building the table afresh at those prices shows, to the last character.
TEST(PortfolioContents, RevaluedRowsShowWhatAFreshTableShows)
{
    // Besides ordinary metals the records include a collectible, one without a weight and one with
    // a NaN price, so revaluing has to treat the special rows as building does.
    const JsonParseResult parsed = parse_json(R"([
      {"id": 1, "name": "g", "metal_type": "Gold", "quantity": 3, "weight": 31.1035, "purity": 0.9999,
       "purchase_price": 2500.0, "purchase_currency": "USD"},
      {"id": 2, "name": "s", "metal_type": "Silver", "weight": 1000, "purity": 0.999, "purchase_price": 1500},
      {"id": 3, "name": "c", "metal_type": "Copper", "weight": 453.592, "purity": 1, "purchase_price": 3},
      {"id": 4, "name": "p", "metal_type": "Palladium", "weight": 31.1, "purity": 0.9995, "purchase_price": 1e9},
      {"id": 5, "name": "k", "metal_type": "Collectible", "weight": 1, "purity": 1, "purchase_price": 100,
       "purchase_currency": "EUR"},
      {"id": 6, "name": "broken", "metal_type": "Gold", "purity": 1, "purchase_price": 1},
      {"id": 7, "name": "n", "metal_type": "Platinum", "weight": 1, "purity": 1, "purchase_price": NaN}
    ])");
    ASSERT_TRUE(parsed.ok) << parsed.error;
    const RecordList& items = parsed.value.items();
    const std::string currency = "AUD";
    const std::string symbol = "$";
    const MetalPrices before = get_live_prices_for_chart({}, currency, kRates);
    MetalPrices after = before;
    // One factor for each metal price, among them zero and one so small that the value all but
    // vanishes.
    const double moved[] = {1.0137, 0.5, 3.3, 0.0, 1e-9};
    for (size_t m = 0; m < 5; ++m)
        after.prices[m] = Number::of_real(before.prices[m].as_double() * moved[m]);

    PortfolioContents revalued = build_portfolio_contents({items, before, currency, kRates, symbol});
    // The rows come first, because summarise_rows works out the totals from them; the other way
    // round the totals would still be those of the old prices.
    revalue_rows(revalued.rows, after);
    summarise_rows(revalued.rows, symbol, revalued);
    const PortfolioContents fresh = build_portfolio_contents({items, after, currency, kRates, symbol});

    ASSERT_EQ(revalued.rows.size(), fresh.rows.size());
    for (size_t i = 0; i < fresh.rows.size(); ++i) {
        EXPECT_EQ(texts_of(items[i], revalued.rows[i]), texts_of(items[i], fresh.rows[i])) << "row " << i;
        // The loss flag does not appear in the cell texts, so it needs a check of its own.
        EXPECT_EQ(revalued.rows[i].loss, fresh.rows[i].loss) << "row " << i;
    }
    for (auto text : {&PortfolioContents::total_purchase, &PortfolioContents::total_current,
                      &PortfolioContents::total_gain, &PortfolioContents::gold_total, &PortfolioContents::silver_total,
                      &PortfolioContents::item_count, &PortfolioContents::stats, &PortfolioContents::status})
        EXPECT_EQ(revalued.*text, fresh.*text);
    EXPECT_EQ(revalued.total_gain_negative, fresh.total_gain_negative);
    // Makes sure the changed prices really move the total; otherwise the comparisons above would
    // hold even if revaluing did nothing.
    EXPECT_NE(fresh.total_current, build_portfolio_contents({items, before, currency, kRates, symbol}).total_current);
}

TEST(PortfolioContents, DamagedRecordsAreShownMarkedAndValuedAtZero)
{
    const Shown c = contents_of(R"([
      {"id": 1, "name": "Good", "metal_type": "Collectible", "weight": 1, "purity": 1, "purchase_price": 10},
      {"id": 2, "name": "No Weight", "metal_type": "Gold", "purity": 0.9, "purchase_price": 10, "quantity": 3},
      "garbage",
      {"name": "No Id", "metal_type": "Gold", "weight": 1, "purity": 1, "purchase_price": 5}
    ])");
    ASSERT_EQ(c.rows.size(), 4u);
    EXPECT_FALSE(c.rows[0].incomplete);

    const PortfolioRow& no_weight = c.rows[1];
    EXPECT_TRUE(no_weight.incomplete);
    EXPECT_EQ(c.cell(1, ColumnName), std::string(kIncompleteMark) + "No Weight");
    EXPECT_EQ(c.cell(1, ColumnWeight), "");
    EXPECT_EQ(c.cell(1, ColumnPurity), "90.0%");
    EXPECT_EQ(c.cell(1, ColumnQuantity), "3");
    // The missing weight makes the value zero instead of dropping the row.
    EXPECT_EQ(c.cell(1, ColumnCurrent), "$0.00");
    EXPECT_EQ(incomplete_problem(c.items[1]), "Incomplete record, valued at 0: no weight");

    EXPECT_TRUE(c.rows[2].incomplete);
    // A bare string has no fields to show, so the name cell holds just the mark and the money
    // cells show zero.
    EXPECT_EQ(c.texts(2), (Cells{"", "", kIncompleteMark, "", "", "", "$0.00", "$0.00", "$+0.00", "", "", ""}));
    EXPECT_EQ(incomplete_problem(c.items[2]), "Incomplete record, valued at 0: not a record");
    EXPECT_TRUE(c.rows[3].incomplete);
    // Weight, purity and price are all there, yet the missing id alone makes the record
    // incomplete.
    EXPECT_EQ(incomplete_problem(c.items[3]), "Incomplete record, valued at 0: no id");
    // The problems are listed together, not just the first, and a weight of the wrong type is told
    // apart from a missing one.
    EXPECT_EQ(incomplete_problem(parse_json(R"({"metal_type": "Gold", "weight": "x"})").value),
              "Incomplete record, valued at 0: no name, no id, weight is not a number, no purity, no purchase_price");

    // Only the good record's 10 counts.
    EXPECT_EQ(c.total_current, "Total Current: $10.00");
    EXPECT_EQ(c.incomplete_count, 3u);
    // The costs of damaged records are left out too: with 3 * 10 and 5 counted, the gain would be
    // -35.00 instead of zero. They still count as items, and the closing note on them is absent
    // when there are none, as in the empty collection's status.
    EXPECT_EQ(c.status,
              "Total Value: $10.00 | Total Gain/Loss: $+0.00 | Items: 4 | 3 incomplete records marked ⚠️, valued at 0");
}

}  // namespace
}  // namespace velmora
