// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <cmath>

#include "json/number_parse.h"

namespace velmora {
namespace {

// Runs the two text-to-number parsers over tables of input and checks the success flag, the kind
// of number and its value. The whole-number parser must give integers and the real-number parser
// reals, even for text such as 31 that has no decimal point. Blanks around a number are ignored,
// while blanks or stray characters inside it make it fail.
TEST(NumberParse, WholeNumbers)
{
    // The lowest int64 is accepted, but 9223372036854775808, one past the highest, is refused
    // rather than wrapped.
    const struct {
        const char* text;
        bool ok;
        std::int64_t value;
    } cases[] = {
        {"5", true, 5},         {" 42 ", true, 42},     {"+7", true, 7},    {"-3", true, -3},
        {"0", true, 0},         {"1001", true, 1001},   {"007", true, 7},   {"\t12\n", true, 12},
        {"-9223372036854775808", true, INT64_MIN},       {"2.5", false, 0}, {"", false, 0},
        {"   ", false, 0},      {"abc", false, 0},      {"1e3", false, 0},  {"+", false, 0},
        {"1 2", false, 0},      {"9223372036854775808", false, 0},
    };
    for (const auto& c : cases) {
        const ParsedNumber parsed = parse_whole_number(c.text);
        EXPECT_EQ(parsed.ok, c.ok) << '"' << c.text << '"';
        if (c.ok) {
            EXPECT_TRUE(parsed.value.is_integer);
            EXPECT_EQ(parsed.value.integer, c.value) << c.text;
        } else {
            // The message quotes the text as given, blanks included, so an input of three spaces
            // shows three spaces between the quotes.
            EXPECT_NE(parsed.error.find(std::string("'") + c.text + "'"), std::string::npos) << parsed.error;
        }
    }
    EXPECT_EQ(parse_whole_number("2.5").error, "could not convert '2.5' to a whole number");
}

TEST(NumberParse, RealNumbers)
{
    const double inf = std::numeric_limits<double>::infinity();
    // 1e999 is beyond the largest double and still succeeds, as infinity, whereas 1e lacks its
    // exponent digits and fails.
    const struct {
        const char* text;
        bool ok;
        double value;
    } cases[] = {
        {"31", true, 31.0},      {"31.1", true, 31.1},   {" 0.9999 ", true, 0.9999}, {"+2.5", true, 2.5},
        {"-0.5", true, -0.5},    {".5", true, 0.5},      {"5.", true, 5.0},          {"1e3", true, 1000.0},
        {"1E-5", true, 1e-05},   {"2.5e+2", true, 250.0}, {"inf", true, inf},        {"-Infinity", true, -inf},
        {"INF", true, inf},      {"1e999", true, inf},   {"abc", false, 0},          {"", false, 0},
        {"1,5", false, 0},       {"1e", false, 0},       {".", false, 0},            {"0x10", false, 0},
        {"nan(1)", false, 0},    {"infinit", false, 0},  {"1 000", false, 0},        {"--1", false, 0},
    };
    for (const auto& c : cases) {
        const ParsedNumber parsed = parse_real_number(c.text);
        EXPECT_EQ(parsed.ok, c.ok) << '"' << c.text << '"';
        if (c.ok) {
            EXPECT_FALSE(parsed.value.is_integer) << c.text;
            EXPECT_EQ(parsed.value.real, c.value) << c.text;
        }
    }
    // NaN compares unequal to itself, so these words cannot sit in the table above, whose values
    // are checked with EXPECT_EQ.
    for (const char* word : {"nan", "NaN", "-nan", " NAN "})
        EXPECT_TRUE(std::isnan(parse_real_number(word).value.real)) << word;
    EXPECT_EQ(parse_real_number("abc").error, "could not convert 'abc' to a number");
}

}  // namespace
}  // namespace velmora
