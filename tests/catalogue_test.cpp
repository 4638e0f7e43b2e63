// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <set>

#include "catalogue/bullion_catalogue.h"
#include "json/json_reader.h"

namespace velmora {
namespace {

// Checks the built-in product catalogue and how offered_item_names adds records with a matching
// metal_type to it. The JSON handed to custom must be a list, since its items become the records
// of the merge test.
RecordList custom(const std::string& json) { return parse_json(json).value.items(); }

TEST(Catalogue, SixCategoriesOf122DistinctNames)
{
    const auto& catalogue = bullion_database();
    // Name and size pairs are kept in catalogue order, so moving a category fails as surely as
    // resizing one. The set then drops repeats: the sizes add up to 122, so 122 distinct names
    // means no product appears twice.
    std::vector<std::pair<std::string, size_t>> shape;
    std::set<std::string> all;
    for (const auto& c : catalogue) {
        shape.emplace_back(c.name, c.products.size());
        all.insert(c.products.begin(), c.products.end());
    }
    EXPECT_EQ(shape, (std::vector<std::pair<std::string, size_t>>{
                         {"Gold", 33}, {"Silver", 38}, {"Platinum", 10}, {"Palladium", 5}, {"Copper", 10},
                         {"Collectibles", 26}}));
    EXPECT_EQ(all.size(), 122u);
    EXPECT_EQ(catalogue[0].products.front(), "NZ Mint 1oz Gold Kiwi");
    EXPECT_EQ(catalogue[0].products.back(), "My Gold 100g Gold Bar");
    EXPECT_EQ(catalogue[0].products[9], "Perth Mint 1/2oz Gold Kangaroo");
}

TEST(Catalogue, OfferedNamesMergeCustomItemsByExactMetal)
{
    EXPECT_EQ(offered_item_names("Gold", {}), bullion_database()[0].products);

    const RecordList items = custom(R"([
      {"name": "My Bar", "metal_type": "Gold", "weight": 1.0, "purity": 1.0},
      {"name": "Odd", "metal_type": "gold"},
      {"name": "Coin A", "metal_type": "Collectible"},
      {"name": "Coin B", "metal_type": "Collectibles"},
      {"name": "NZ Mint 1oz Gold Kiwi", "metal_type": "Gold"},
      {"name": "My Bar", "metal_type": "Gold"},
      {"name": "No Type"}
    ])");
    // Three records match "Gold" exactly and follow the 33 built-in names in record order. Repeats
    // stay, even of a built-in name; "gold" and the record without a type are passed over.
    const auto gold = offered_item_names("Gold", items);
    ASSERT_EQ(gold.size(), 36u);
    EXPECT_EQ(std::vector<std::string>(gold.begin() + 33, gold.end()),
              (std::vector<std::string>{"My Bar", "NZ Mint 1oz Gold Kiwi", "My Bar"}));

    // "Collectible" still gets the 26 names of the "Collectibles" category, but only records
    // spelled "Collectible" join them: 26 + 1 = 27.
    const auto collectible = offered_item_names("Collectible", items);
    ASSERT_EQ(collectible.size(), 27u);
    EXPECT_EQ(collectible.back(), "Coin A");
    EXPECT_EQ(offered_item_names("Silver", items).size(), 38u);
}

}  // namespace
}  // namespace velmora
