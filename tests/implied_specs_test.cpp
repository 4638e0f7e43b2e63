// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include "catalogue/implied_specs.h"
#include "json/json_reader.h"

namespace velmora {
namespace {

// Checks what a coin's or bar's name reveals about its weight and purity, and the texts built from
// that. The checks climb from the weight a name literally states (weight_named), to the weight and
// fineness the piece really has (weight_implied, usual_purity), to the hint compared with entered
// values and the question asked when a weight contradicts the name. The first two differ for
// 22-carat gold: a 1oz Eagle states 31.1035 g but weighs 33.931 g. The tests share no state; kOz,
// the grams in a troy ounce, is the unit of the first table's ounce weights.
constexpr double kOz = 31.1035;

TEST(ImpliedSpecs, TheWeightEachCatalogueNameStates)
{
    // An empty grams means the name must yield no weight at all. Fractions have to be read whole,
    // so 1/10oz is 3.11035 g and not 10 oz. The last rows guard against false hits: the 2 of "F2
    // Gold" is not two grams, and "1goz" is not a gram because letters follow the unit.
    const struct {
        const char* name;
        std::optional<double> grams;
    } cases[] = {
        {"NZ Mint 1oz Gold Kiwi", kOz}, {"NZ Mint 1oz Gold Turtle", kOz}, {"NZ Mint 100g Gold Bar", 100},
        {"NZ Mint 50g Gold Bar", 50}, {"NZ Mint 20g Gold Bar", 20}, {"NZ Mint 10g Gold Bar", 10},
        {"NZ Mint 5g Gold Bar", 5}, {"NZ Mint 1g Gold Bar", 1}, {"Perth Mint 1oz Gold Kangaroo", kOz},
        {"Perth Mint 1/2oz Gold Kangaroo", kOz / 2}, {"Perth Mint 1/4oz Gold Kangaroo", kOz / 4},
        {"Perth Mint 1/10oz Gold Kangaroo", kOz / 10}, {"Perth Mint 1oz Gold Lunar Dragon", kOz},
        {"Perth Mint 1oz Gold Lunar Snake", kOz}, {"PAMP Suisse 1oz Gold Bar", kOz}, {"PAMP Suisse 100g Gold Bar", 100},
        {"PAMP Suisse 50g Gold Bar", 50}, {"Royal Canadian Mint 1oz Gold Maple", kOz},
        {"Royal Australian Mint 1oz Gold Kangaroo", kOz}, {"South African Mint 1oz Krugerrand", kOz},
        {"Austrian Mint 1oz Gold Philharmonic", kOz}, {"US Mint 1oz Gold Eagle", kOz},
        {"Chinese Mint 1oz Gold Panda", kOz}, {"ABC Bullion 1oz Gold Bar", kOz}, {"ABC Bullion 100g Gold Bar", 100},
        {"ABC Bullion 50g Gold Bar", 50}, {"Johnson Matthey 1oz Gold Bar", kOz}, {"Heraeus 1oz Gold Bar", kOz},
        {"BuyBullion 100g Gold Bar", 100}, {"My Gold 100g Gold Bar", 100}, {"NZ Mint 1oz Silver Fern", kOz},
        {"NZ Mint 1kg Silver Bar", 1000}, {"NZ Mint 500g Silver Bar", 500}, {"NZ Mint 250g Silver Bar", 250},
        {"NZ Mint 100g Silver Bar", 100}, {"NZ Mint 50g Silver Bar", 50}, {"Perth Mint 1oz Silver Kookaburra", kOz},
        {"Perth Mint 1oz Silver Koala", kOz}, {"Perth Mint 1kg Silver Bar", 1000},
        {"Royal Canadian Mint 1oz Silver Maple", kOz}, {"Royal Mint 1oz Silver Britannia", kOz},
        {"Austrian Mint 1oz Silver Philharmonic", kOz}, {"US Mint 1oz Silver Eagle", kOz},
        {"Mexican Mint 1oz Silver Libertad", kOz}, {"Chinese Mint 1oz Silver Panda", kOz},
        {"Silver Shield 1oz Round", kOz}, {"Silver Shield 2oz Round", 2 * kOz}, {"Silver Shield 5oz Round", 5 * kOz},
        {"Sunshine Mint 1oz Silver Bar", kOz}, {"ABC Bullion 1kg Silver Bar", 1000},
        {"PAMP Suisse 100g Silver Bar", 100}, {"PAMP Suisse 1kg Silver Bar", 1000},
        {"Silver Shield Bullion 1oz Round", kOz}, {"NZ Mint 1oz Platinum Kiwi", kOz},
        {"PAMP Suisse 100g Platinum Bar", 100}, {"US Mint 1oz Platinum Eagle", kOz},
        {"Royal Canadian Mint 1oz Palladium Maple", kOz}, {"NZ Mint 1kg Copper Bar", 1000},
        {"NZ Mint 250g Copper Bar", 250}, {"Copper Rounds 1oz", kOz}, {"Copper Bullion 1oz Round", kOz},
        {"Copper Bricks 1kg", 1000},
        // Spelt out, spaced, other words for the units.
        {"Generic 1 oz Silver Round", kOz}, {"Generic 1/10 oz Gold Coin", kOz / 10}, {"Generic 10 oz Silver Bar", 10 * kOz},
        {"Valcambi 1 Kilo Silver Bar", 1000}, {"Valcambi 5 Gram Gold Bar", 5}, {"Argor 2.5g Gold Bar", 2.5},
        {"Generic 1 Ounce Copper Round", kOz},
        // No weight stated, or two: nothing is implied.
        {"Marvel Silver Chibi - Spider-Man", std::nullopt}, {"Star Wars Silver Coin", std::nullopt},
        {"Lunar Series Silver Coin", std::nullopt}, {"NZ Mint Proof Coin", std::nullopt},
        {"2024 Silver Coin", std::nullopt}, {"Set of 1oz and 1/2oz Coins", std::nullopt},
        {"F2 Gold Round", std::nullopt}, {"Bag 1goz", std::nullopt},
    };
    for (const auto& c : cases) {
        const auto grams = weight_named(c.name);
        // Both sides must agree on whether there is a weight before either optional is
        // dereferenced. A mismatch ends the whole test here, so later names are not tried.
        ASSERT_EQ(grams.has_value(), c.grams.has_value()) << c.name;
        if (grams) {
            // Allows a few units in the last place, so it does not matter whether a tenth of an
            // ounce was divided or multiplied out.
            EXPECT_DOUBLE_EQ(*grams, *c.grams) << c.name;
        }
    }
}

TEST(ImpliedSpecs, TheHintOfACustomItemOrACatalogueName)
{
    // The second item carries its weight as text instead of a number, which makes that weight
    // unusable although its purity is fine.
    const JsonParseResult custom = parse_json(R"([
        {"name": "Silver Dragon 2oz Round", "metal_type": "Silver", "weight": 62.2, "purity": 0.999},
        {"name": "Odd Piece", "metal_type": "Silver", "weight": "heavy", "purity": 0.999}])");
    ASSERT_TRUE(custom.ok);
    const RecordList& items = custom.value.items();

    // A custom item's own values, before anything its name states.
    auto hint = pick_hint("Silver Dragon 2oz Round", "Silver", items);
    // The two sources can be told apart by their figures: the item says 62.2 g, while the 2oz in
    // its name would be 2 x 31.1035 = 62.207 g.
    ASSERT_TRUE(hint);
    EXPECT_EQ(hint_text(*hint, "31.1", "0.9999"), "Silver Dragon 2oz Round: 62.2 g, purity 0.999");
    // Once both entered values agree with the hint, the text is only the tick and no longer
    // repeats the figures.
    EXPECT_EQ(hint_text(*hint, "62.2", "0.999"), "✔ matches");
    // The item's weight is not a number and its name states none, so its valid purity alone does
    // not make a hint.
    EXPECT_FALSE(pick_hint("Odd Piece", "Silver", items));

    // No custom item has this name, so the weight comes from the name itself: 31.1035 / 2 =
    // 15.55175 g, shown rounded as 15.5518.
    hint = pick_hint("Perth Mint 1/2oz Gold Kangaroo", "Gold", items);
    ASSERT_TRUE(hint);
    EXPECT_EQ(hint_text(*hint, "31.1", "0.9999"), "Perth Mint 1/2oz Gold Kangaroo: 15.5518 g, purity 0.9999");
    EXPECT_EQ(hint_text(*hint, "15.55", "0.9999"), "✔ matches");  // within 0.2 %
    hint = pick_hint("US Mint 1oz Gold Eagle", "Gold", items);
    // The stated ounce is fine gold, so the hint gives the gross weight. 31.1035 x 12 / 11 is
    // 33.931, using 22 carats as an exact fraction; dividing by the rounded 0.9167 would show
    // 33.930.
    EXPECT_EQ(hint_text(*hint, "31.1", "0.9999"), "US Mint 1oz Gold Eagle: 33.931 g (1 oz fine), purity 0.9167");
    EXPECT_EQ(hint_text(*hint, "33.93", "0.9167"), "✔ matches");
    EXPECT_NE(hint_text(*hint, "31.1", "0.9167"), "✔ matches");  // 0.917 oz of gold is not the coin
    hint = pick_hint("NZ Mint 1kg Silver Bar", "Silver", items);  // a bar: no usual purity
    EXPECT_EQ(hint_text(*hint, "31.1", "0.999"), "NZ Mint 1kg Silver Bar: 1000 g");
    // With no purity in the hint, only the weight is compared, so even 0.5 matches.
    EXPECT_EQ(hint_text(*hint, "1000", "0.5"), "✔ matches");
    hint = pick_hint("Royal Mint 1oz Silver Britannia", "Silver", items);
    // The hint holds its fields as text, so this compares the spelling and not a rounded number.
    EXPECT_EQ(hint->purity, "0.999");
    EXPECT_FALSE(pick_hint("Star Wars Silver Coin", "Collectible", items));
    EXPECT_FALSE(pick_hint("", "Gold", items));
}

// Published gross weights: a 22-carat coin whose name states its fine content
// weighs more than it states; 0.999+ coins and bars weigh what they state.
TEST(ImpliedSpecs, CoinsWeighWhatTheirMintsPublish)
{
    // The metal is passed separately because a name such as Krugerrand does not mention it. The
    // two gold Britannias differ only by the year in the name, yet expect different weights and
    // purities. The Sovereigns state no weight, so theirs must follow from the kind of coin.
    const struct {
        const char* name;
        const char* metal;
        double published_grams;
        double purity;
    } coins[] = {
        {"US Mint 1oz Gold Eagle", "Gold", 33.931, 0.9167},
        {"US Mint 1/2oz Gold Eagle", "Gold", 16.966, 0.9167},
        {"US Mint 1/4oz Gold Eagle", "Gold", 8.483, 0.9167},
        {"US Mint 1/10oz Gold Eagle", "Gold", 3.393, 0.9167},
        {"South African Mint 1oz Krugerrand", "Gold", 33.930, 0.9167},
        {"South African Mint 1/10oz Krugerrand", "Gold", 3.393, 0.9167},
        {"Royal Mint Gold Sovereign", "Gold", 7.988, 0.9167},
        {"Royal Mint Half Sovereign", "Gold", 3.994, 0.9167},
        {"Royal Mint 2010 1oz Gold Britannia", "Gold", 34.050, 0.9167},
        {"Royal Mint 1oz Gold Britannia", "Gold", 31.103, 0.9999},
        {"Royal Canadian Mint 1oz Gold Maple", "Gold", 31.110, 0.9999},
        {"Austrian Mint 1oz Gold Philharmonic", "Gold", 31.103, 0.9999},
        {"Perth Mint 1oz Gold Kangaroo", "Gold", 31.110, 0.9999},
        {"US Mint 1oz Silver Eagle", "Silver", 31.103, 0.999},
        {"Royal Mint 1oz Silver Britannia", "Silver", 31.210, 0.999},
        {"Perth Mint 1oz Silver Kookaburra", "Silver", 31.135, 0.9999},
        {"US Mint 1oz Platinum Eagle", "Platinum", 31.120, 0.9995},
        {"US Mint 1oz Palladium Eagle", "Palladium", 31.120, 0.9995},
    };
    for (const auto& coin : coins) {
        const auto implied = weight_implied(coin.name, coin.metal);
        ASSERT_TRUE(implied) << coin.name;
        // Half a percent leaves room for mints that publish slightly more than the nominal ounce:
        // 31.1035 / 31.210 is 0.9966 for the silver Britannia. Leaving a 22-carat coin at its
        // stated ounce would give about 0.917 and fail.
        EXPECT_NEAR(implied->grams / coin.published_grams, 1.0, 0.005) << coin.name;
        const auto purity = usual_purity(coin.name, coin.metal);
        ASSERT_TRUE(purity) << coin.name;
        // Tight enough to tell 0.999 from 0.9995 and 0.9999, yet loose enough for 22/24 = 0.91667
        // to pass as 0.9167.
        EXPECT_NEAR(*purity, coin.purity, 1e-4) << coin.name;
        // The hint's two fields value the coin at its fine content.
        const auto hint = pick_hint(coin.name, coin.metal, {});
        // The list of custom items is empty, so this hint rests on the name and metal alone.
        ASSERT_TRUE(hint) << coin.name;
        // Weight and purity must belong together. For the Eagle, 33.931 x 0.9167 is 31.10 g of
        // gold, but the stated 31.1035 g with that same purity would be only 28.51 g.
        EXPECT_NEAR(std::stod(hint->weight) * std::stod(hint->purity) / (coin.published_grams * coin.purity), 1.0, 0.005)
            << coin.name;
    }
    // A silver Eagle states its weight; only gold's fine content is grossed up.
    EXPECT_TRUE(weight_implied("US Mint 1oz Silver Eagle", "Silver")->basis.empty());
    // This wording, with the gross grams in brackets, is what the save question quotes after "The
    // name says".
    EXPECT_EQ(weight_implied("US Mint 1oz Gold Eagle", "Gold")->stated, "1 oz fine (33.931 g)");
    EXPECT_EQ(weight_implied("Royal Mint Gold Sovereign", "Gold")->stated, "a Sovereign (7.988 g)");
}

TEST(ImpliedSpecs, AWeightTheNameContradictsIsQuestioned)
{
    // An empty question means the weight is accepted without asking. The limit is 2 % of the
    // implied weight, wider than the hint's 0.2 %: 985 g is 1.5 % below a kilo and passes, 979 g
    // is 2.1 % below and is questioned. An Eagle entered as a plain ounce is about 8 % too light,
    // so the question also catches fine weight given as gross.
    const struct {
        const char* name;
        const char* metal;
        double weight;
        std::optional<std::string> question;
    } cases[] = {
        {"NZ Mint 1kg Copper Bar", "Copper", 31.1,
         "The name says 1 kg (1000 g); the weight is 31.1 g. Save anyway?"},
        {"US Mint 1oz Gold Eagle", "Gold", 31.1035,
         "The name says 1 oz fine (33.931 g); the weight is 31.1035 g. Save anyway?"},
        {"US Mint 1oz Gold Eagle", "Gold", 33.93, std::nullopt},
        {"NZ Mint 1kg Copper Bar", "Copper", 985, std::nullopt},  // within 2 %
        {"NZ Mint 1kg Copper Bar", "Copper", 979, "The name says 1 kg (1000 g); the weight is 979 g. Save anyway?"},
        {"Perth Mint 1/2oz Gold Kangaroo", "Gold", 15.55, std::nullopt},
        {"Star Wars Silver Coin", "Collectible", 31.1, std::nullopt},  // the name says nothing
    };
    for (const auto& c : cases)
        EXPECT_EQ(weight_differs_text(c.name, c.metal, c.weight), c.question) << c.name << " " << c.weight;
}

}  // namespace
}  // namespace velmora
