// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "json/json_key.h"
#include "json/json_reader.h"

namespace velmora {
namespace {

TEST(JsonKey, RepeatedKeysShareOneTextAndLongOnesOwnTheirs)
{
    const JsonKey a("purchase_currency");
    const JsonKey b(std::string("purchase_") + "currency");
    EXPECT_EQ(&a.str(), &b.str());
    EXPECT_EQ(a, b);
    EXPECT_EQ(a, "purchase_currency");

    const std::string long_text(65, 'k');
    auto original = std::make_unique<JsonKey>(long_text);
    const JsonKey copy = *original;
    EXPECT_NE(&copy.str(), &original->str());
    original.reset();
    EXPECT_EQ(copy, long_text);

    JsonKey moved(std::move(const_cast<JsonKey&>(copy)));
    EXPECT_EQ(moved, long_text);
    EXPECT_EQ(JsonKey(), "");
}

// A file of ever new keys must not grow the shared table without end: past
// its bound, keys own their text and read back the same.
TEST(JsonKey, ManyDistinctKeysStayCorrectPastTheSharedBound)
{
    std::string json = "{";
    for (int i = 0; i < 6000; ++i)
        json += std::string(i ? "," : "") + "\"key" + std::to_string(i) + "\": " + std::to_string(i);
    const JsonParseResult parsed = parse_json(json + "}");
    ASSERT_TRUE(parsed.ok) << parsed.error;
    const auto& members = parsed.value.members();
    ASSERT_EQ(members.size(), 6000u);
    for (int i = 0; i < 6000; i += 599) {
        EXPECT_EQ(members[static_cast<size_t>(i)].key, "key" + std::to_string(i));
        EXPECT_EQ(parsed.value.find("key" + std::to_string(i))->as_integer(), i);
    }
    const JsonKey late("key5999");
    const JsonKey again("key5999");
    EXPECT_NE(&late.str(), &again.str());  // owned: the shared table is full
    EXPECT_EQ(late, again);
}

}  // namespace
}  // namespace velmora
