// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "records/money_format.h"
#include "json/number_text.h"

namespace velmora {
namespace {

// Pins down the exact text that numbers and amounts turn into, and the arithmetic that decides
// whether a result is an integer or a real. The kind shows in the text: integer 100 prints as 100
// and real 100 as 100.0. The fixed forms round to one or two decimals, and the money forms add a
// currency and, when readable, grouping. The two constants here feed the NaN and infinity rows of
// the tables.
const double kNan = std::numeric_limits<double>::quiet_NaN();
const double kInf = std::numeric_limits<double>::infinity();

TEST(NumberText, ShortestRealFollowsPythonRepr)
{
    // The digits are the fewest that read back as the same double, so 0.58 * 100 shows its error
    // while 0.999 * 100 comes out as 99.9. Exponent form starts at 1e16 and below 0.0001: 0.0001
    // stays plain, 0.00001 becomes 1e-05 with a two-digit exponent.
    const struct {
        double value;
        const char* text;
    } cases[] = {
        {31.1, "31.1"},
        {31.0, "31.0"},
        {0.999 * 100, "99.9"},
        {0.58 * 100, "57.99999999999999"},
        {0.9999, "0.9999"},
        {0.0001, "0.0001"},
        {0.00001, "1e-05"},
        {0.000012345, "1.2345e-05"},
        {1e16, "1e+16"},
        {1.5e16, "1.5e+16"},
        {9999999999999998.0, "9999999999999998.0"},
        {123456789012.5, "123456789012.5"},
        {1e300, "1e+300"},
        {5e-324, "5e-324"},
        {0.0, "0.0"},
        {-0.0, "-0.0"},
        {-2.5, "-2.5"},
        {0.1 + 0.2, "0.30000000000000004"},
        {kNan, "nan"},
        {kInf, "inf"},
        {-kInf, "-inf"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(shortest_real_text(c.value), c.text) << c.text;
}

TEST(NumberText, IntegersStayIntegers)
{
    EXPECT_EQ(number_text(Number::of_integer(100)), "100");
    EXPECT_EQ(number_text(Number::of_integer(-7)), "-7");
    EXPECT_EQ(number_text(Number::of_real(100)), "100.0");
    EXPECT_EQ(number_text(Number::of_integer(1) * Number::of_integer(100)), "100");
    // One real factor makes the product real, so a result that happens to be whole still prints
    // with its .0.
    EXPECT_EQ(number_text(Number::of_integer(2) * Number::of_real(1.5)), "3.0");
}

TEST(NumberText, FixedForms)
{
    // The sign is that of the value before rounding, so -0.001 gives -0.00 and negative zero keeps
    // its minus. NaN and positive infinity get no plus even in the signed forms.
    const struct {
        double value;
        const char* two;
        const char* signed_two;
        const char* signed_one;
    } cases[] = {
        {2.5, "2.50", "+2.50", "+2.5"},
        {-3.456, "-3.46", "-3.46", "-3.5"},
        {0.0, "0.00", "+0.00", "+0.0"},
        {-0.0, "-0.00", "-0.00", "-0.0"},
        {-0.001, "-0.00", "-0.00", "-0.0"},
        {2.675, "2.67", "+2.67", "+2.7"},  // the double below 2.675 rounds down, as printf does
        {1234567.891, "1234567.89", "+1234567.89", "+1234567.9"},
        {0.125, "0.12", "+0.12", "+0.1"},  // exact halves go to even
        {kNan, "nan", "nan", "nan"},
        {kInf, "inf", "inf", "inf"},
        {-kInf, "-inf", "-inf", "-inf"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(two_decimal(c.value), c.two) << c.two;
        EXPECT_EQ(signed_two_decimal(c.value), c.signed_two) << c.signed_two;
        EXPECT_EQ(signed_one_decimal(c.value), c.signed_one) << c.signed_one;
    }
}

TEST(NumberArithmetic, KeepsKinds)
{
    EXPECT_TRUE((Number::of_integer(35) * Number::of_integer(5)).is_integer);
    EXPECT_FALSE((Number::of_integer(35) * Number::of_real(5)).is_integer);
    // Division gives a real even when nothing is left over, as with 4 / 2.
    EXPECT_FALSE((Number::of_integer(4) / Number::of_integer(2)).is_integer);
    // The product does not fit in 64 bits, so it becomes a real of about 1.8e19 instead of
    // wrapping round.
    const Number overflow = Number::of_integer(std::numeric_limits<std::int64_t>::max()) * Number::of_integer(2);
    EXPECT_FALSE(overflow.is_integer);
    EXPECT_DOUBLE_EQ(overflow.real, 2.0 * 9223372036854775807.0);
}

// The fixed form is what files and exports write; the readable one groups
// thousands, puts the sign before the currency's own symbol and agrees with
// the fixed form on the sign of every amount, rounding included.
TEST(MoneyFormat, FixedAndReadableForms)
{
    const MoneyFormat fixed;
    const MoneyFormat nzd = MoneyFormat::readable("NZD");
    // The 999.995 row shows that grouping has to follow rounding: the value has three digits
    // before the point, rounds to 1000.00 and only then needs a comma.
    const struct {
        double value;
        const char* fixed_amount;
        const char* fixed_signed;
        const char* readable_amount;
        const char* readable_signed;
    } cases[] = {
        {25843.84, "$25843.84", "$+25843.84", "NZ$25,843.84", "+NZ$25,843.84"},
        {-4.02, "$-4.02", "$-4.02", "\u2212NZ$4.02", "\u2212NZ$4.02"},
        {0.0, "$0.00", "$+0.00", "NZ$0.00", "+NZ$0.00"},
        {-0.001, "$-0.00", "$-0.00", "\u2212NZ$0.00", "\u2212NZ$0.00"},
        {999.995, "$1000.00", "$+1000.00", "NZ$1,000.00", "+NZ$1,000.00"},
        {123.0, "$123.00", "$+123.00", "NZ$123.00", "+NZ$123.00"},
        {-1234567.5, "$-1234567.50", "$-1234567.50", "\u2212NZ$1,234,567.50", "\u2212NZ$1,234,567.50"},
        {1e15, "$1000000000000000.00", "$+1000000000000000.00", "NZ$1,000,000,000,000,000.00",
         "+NZ$1,000,000,000,000,000.00"},
        {kNan, "$nan", "$nan", "NZ$nan", "NZ$nan"},
        {kInf, "$inf", "$inf", "NZ$inf", "NZ$inf"},
        {-kInf, "$-inf", "$-inf", "\u2212NZ$inf", "\u2212NZ$inf"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(fixed.amount(c.value), c.fixed_amount) << c.value;
        EXPECT_EQ(fixed.signed_amount(c.value), c.fixed_signed) << c.value;
        EXPECT_EQ(nzd.amount(c.value), c.readable_amount) << c.value;
        EXPECT_EQ(nzd.signed_amount(c.value), c.readable_signed) << c.value;
    }
    // The dollar currencies carry a prefix that tells them apart. CHF is shown by its code and a
    // space instead of a symbol.
    const struct {
        const char* currency;
        const char* text;
    } symbols[] = {{"USD", "+US$1,872.40"}, {"AUD", "+A$1,872.40"}, {"EUR", "+\u20ac1,872.40"},
                   {"GBP", "+\u00a31,872.40"}, {"CHF", "+CHF 1,872.40"}};
    for (const auto& s : symbols)
        EXPECT_EQ(MoneyFormat::readable(s.currency).signed_amount(1872.4), s.text) << s.currency;
    // Text given to the constructor goes before the amount as it stands, in the fixed form: no
    // space after it and no grouping.
    EXPECT_EQ(MoneyFormat("NZD").amount(2500), "NZD2500.00");
}

}  // namespace
}  // namespace velmora
