// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include "prices/valuation.h"
#include "json/json_reader.h"
#include "json/number_text.h"

namespace velmora {
namespace {

// Uses EXPECT rather than ASSERT because a fatal assertion cannot be used in a function that
// returns a value; after a parse error the test reports it and carries on with whatever value came
// back.
JsonValue parse(const std::string& text)
{
    JsonParseResult parsed = parse_json(text);
    EXPECT_TRUE(parsed.ok) << parsed.error;
    return parsed.value;
}

// The expected figures below spell out these defaults, such as 1.65 NZD and 1.52 AUD to the US
// dollar, so changing a default rate means changing them too.
const ExchangeRates kRates = default_exchange_rates();

TEST(ConvertCurrency, SameCodeUnknownCodeAndOrderOfOperations)
{
    // Equal codes return the amount untouched, still an integer; dividing and multiplying by the
    // same rate would have turned it into a real.
    const Number same = convert_currency(kRates, Number::of_integer(100), "NZD", "NZD");
    EXPECT_TRUE(same.is_integer);
    EXPECT_EQ(same.integer, 100);

    // An unknown code counts as a rate of 1.0, as if it were US dollars: 100 becomes 165.
    const Number unknown = convert_currency(kRates, Number::of_integer(100), "XYZ", "NZD");
    EXPECT_FALSE(unknown.is_integer);
    EXPECT_EQ(unknown.real, 100 / 1.0 * 1.65);

    // Compared exactly, so the order matters: divide by the source rate, then multiply by the
    // target's. Multiplying first could differ in the last bit.
    EXPECT_EQ(convert_currency(kRates, Number::of_integer(100), "AUD", "NZD").real, 100 / 1.52 * 1.65);
}

TEST(LivePrices, FallbacksConvertedFromUsd)
{
    // With no price history every metal falls back to a built-in US dollar price, converted to the
    // display currency: gold 1950 becomes 3217.50.
    const MetalPrices nzd = get_live_prices_for_chart({}, "NZD", kRates);
    EXPECT_EQ(nzd.of(Metal::Gold).real, 1950 / 1.0 * 1.65);
    EXPECT_EQ(two_decimal(nzd.of(Metal::Copper).as_double()), "6.27");

    // Dollar fallbacks need no conversion, so whole prices stay integers; copper, at 3.8, is a
    // real anyway.
    const MetalPrices usd = get_live_prices_for_chart({}, "USD", kRates);
    for (Metal metal : {Metal::Gold, Metal::Silver, Metal::Platinum, Metal::Palladium})
        EXPECT_TRUE(usd.of(metal).is_integer);
    EXPECT_EQ(usd.of(Metal::Palladium).integer, 1100);
    EXPECT_EQ(usd.of(Metal::Copper).real, 3.8);
}

TEST(LivePrices, NewestSnapshotIsConvertedFromItsOwnCurrency)
{
    // The second snapshot is both the last and the latest. The first one's prices of 1 would show
    // at once if it were picked instead. Platinum is left out to test the fallback metal by metal.
    const RecordList history = parse(R"([
        {"timestamp": "2024-01-01 10:00:00", "gold_price": 1, "silver_price": 1, "currency": "USD"},
        {"timestamp": "2024-01-01 10:00:10", "gold_price": 3300.0, "silver_price": 40.0,
         "copper_price": 6.0, "currency": "NZD"}
    ])").items();

    // Same currency: stored numbers as they are; missing platinum from the fallback.
    const MetalPrices nzd = get_live_prices_for_chart(history, "NZD", kRates);
    EXPECT_EQ(nzd.of(Metal::Gold).real, 3300.0);
    // The fallback is in US dollars whatever the snapshot's currency, so it is converted by
    // itself: 950 becomes 1567.50.
    EXPECT_EQ(nzd.of(Metal::Platinum).real, 950 / 1.0 * 1.65);
    EXPECT_EQ(nzd.of(Metal::Copper).real, 6.0);

    // Another display currency: converted, so a value does not change its
    // numbers when only the currency changed.
    const MetalPrices usd = get_live_prices_for_chart(history, "USD", kRates);
    // Converted from the snapshot's NZD, 3300 / 1.65 is 2000 US dollars.
    EXPECT_EQ(usd.of(Metal::Gold).real, 3300.0 / 1.65 * 1.0);
    EXPECT_EQ(usd.of(Metal::Platinum).integer, 950);

    // Without a currency the snapshot is taken as in the display currency.
    const RecordList bare = parse(R"([{"gold_price": 2000, "silver_price": 25}])").items();
    EXPECT_EQ(get_live_prices_for_chart(bare, "EUR", kRates).of(Metal::Gold).integer, 2000);
}

struct ValuationCase {
    const char* name;
    const char* item;
    const char* currency;
    double value;
    double cost;
    // Null when the gain's text is not checked.
    const char* gain_text;
};

TEST(ValuateItem, RulesAtFallbackPrices)
{
    // These give 3217.50 and 37.95 per troy ounce. The expected values repeat the arithmetic step
    // by step because they are compared exactly.
    const double gold_nzd = 1950 / 1.0 * 1.65;
    const double silver_nzd = 23 / 1.0 * 1.65;
    // Metal is worth weight × purity × quantity × price per gram, where the price is per 31.1035 g
    // except for copper, priced per 453.592 g: one such weight of pure copper is worth 3.80. A
    // missing quantity counts as 1. Anything whose metal_type is not an exact metal name is worth
    // its cost, so its gain is zero.
    const ValuationCase cases[] = {
        {"gold", R"({"metal_type": "Gold", "weight": 31.1, "purity": 0.9999, "quantity": 1,
                    "purchase_price": 2500, "purchase_currency": "NZD"})",
         "NZD", 31.1 * 0.9999 * 1 * (gold_nzd / 31.1035), 2500, nullptr},
        {"silver", R"({"metal_type": "Silver", "weight": 31.1, "purity": 0.999, "quantity": 5,
                      "purchase_price": 35, "purchase_currency": "NZD"})",
         "NZD", 31.1 * 0.999 * 5 * (silver_nzd / 31.1035), 35 * 5, nullptr},
        {"copper per pound", R"({"metal_type": "Copper", "weight": 453.592, "purity": 1.0,
                                "purchase_price": 1})",
         "USD", 453.592 * 1.0 * 1 * (3.8 / 453.592), 1, nullptr},
        {"collectible in NZD is worth its converted cost", R"({"metal_type": "Collectible", "weight": 1,
            "purity": 1, "purchase_price": 100, "purchase_currency": "USD"})",
         "NZD", 100 / 1.0 * 1.65, 100 / 1.0 * 1.65, "+0.00"},
        {"collectible in USD", R"({"metal_type": "Collectible", "weight": 1, "purity": 1,
            "purchase_price": 100, "purchase_currency": "USD"})",
         "USD", 100, 100, "+0.00"},
        {"lower-case gold is a collectible", R"({"metal_type": "gold", "weight": 31.1, "purity": 1,
            "purchase_price": 50})",
         "NZD", 50, 50, "+0.00"},
        {"Collectibles is a collectible", R"({"metal_type": "Collectibles", "weight": 31.1, "purity": 1,
            "purchase_price": 50, "quantity": 2})",
         "NZD", 100, 100, "+0.00"},
        {"no purchase currency is never converted", R"({"metal_type": "Collectible", "weight": 1,
            "purity": 1, "purchase_price": 70})",
         "GBP", 70, 70, "+0.00"},
    };
    for (const auto& c : cases) {
        // Prices must be in the same currency the item is valued in, so they are fetched afresh
        // for each case.
        const MetalPrices prices = get_live_prices_for_chart({}, c.currency, kRates);
        const ItemValuation v = value_item(parse(c.item), prices, c.currency, kRates);
        EXPECT_TRUE(v.complete) << c.name;
        EXPECT_EQ(v.value, c.value) << c.name;
        EXPECT_EQ(v.cost, c.cost) << c.name;
        EXPECT_EQ(v.gain, c.value - c.cost) << c.name;
        // A zero gain is still written with a plus sign.
        if (c.gain_text) {
            EXPECT_EQ(signed_two_decimal(v.gain), c.gain_text) << c.name;
        }
    }
}

TEST(ValuateItem, CostOfAnotherCurrencyIsConverted)
{
    const MetalPrices prices = get_live_prices_for_chart({}, "NZD", kRates);
    const ItemValuation v = value_item(
        parse(R"({"metal_type": "Gold", "weight": 1, "purity": 1, "purchase_price": 100, "quantity": 2,
                  "purchase_currency": "AUD"})"),
        prices, "NZD", kRates);
    // The price is multiplied by the quantity first and the total of 200 AUD then converted, about
    // 217.11 NZD.
    EXPECT_EQ(v.cost, 200 / 1.52 * 1.65);
}

// A bad field zeroes both value and cost, even when the purchase price itself is readable, so
// neither figure stands without the other.
TEST(ValuateItem, IncompleteRecordsAreValuedAtZeroWithReasons)
{
    const MetalPrices prices = get_live_prices_for_chart({}, "NZD", kRates);
    // Numbers held as strings are rejected, not converted. A quantity of "2" is a problem even
    // though a missing quantity simply counts as 1.
    const struct {
        const char* item;
        const char* problem;
    } cases[] = {
        {R"({"metal_type": "Gold", "purity": 1, "purchase_price": 1})", "no weight"},
        {R"({"metal_type": "Gold", "weight": "31.1", "purity": 1, "purchase_price": 1})", "weight is not a number"},
        {R"({"metal_type": "Gold", "weight": 1, "purity": 1, "purchase_price": 1, "quantity": "2"})",
         "quantity is not a number"},
        {R"({"weight": 1, "purity": 1, "purchase_price": 1})", "no metal_type"},
        {R"(17)", "not a record"},
    };
    for (const auto& c : cases) {
        const ItemValuation v = value_item(parse(c.item), prices, "NZD", kRates);
        EXPECT_FALSE(v.complete) << c.item;
        // Fatal because front() on an empty list is undefined; it also ends the loop, so later
        // cases do not run after such a failure.
        ASSERT_FALSE(v.problems.empty()) << c.item;
        EXPECT_EQ(v.problems.front(), c.problem) << c.item;
        EXPECT_EQ(v.value, 0.0);
        EXPECT_EQ(v.cost, 0.0);
    }
}

}  // namespace
}  // namespace velmora
