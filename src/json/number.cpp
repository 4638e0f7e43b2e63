// SPDX-License-Identifier: GPL-3.0-or-later
#include "json/number.h"

namespace velmora {

// Converts JSON numbers to Number and does arithmetic that keeps integers exact while the result
// fits 64 bits. Sums, differences and products fall back to doubles when an operand is real or the
// checked operation overflows; quotients are real.
std::optional<Number> Number::from_json(const JsonValue& value)
{
    if (value.is_integer())
        return of_integer(value.as_integer());
    if (value.is_real())
        return of_real(value.as_real());
    return std::nullopt;
}

Number operator+(const Number& a, const Number& b)
{
    std::int64_t r = 0;
    // On overflow r is discarded: 9223372036854775807 + 1 gives the real 9223372036854775808.0.
    if (a.is_integer && b.is_integer && !__builtin_add_overflow(a.integer, b.integer, &r))
        return Number::of_integer(r);
    return Number::of_real(a.as_double() + b.as_double());
}

Number operator-(const Number& a, const Number& b)
{
    std::int64_t r = 0;
    if (a.is_integer && b.is_integer && !__builtin_sub_overflow(a.integer, b.integer, &r))
        return Number::of_integer(r);
    return Number::of_real(a.as_double() - b.as_double());
}

Number operator*(const Number& a, const Number& b)
{
    std::int64_t r = 0;
    if (a.is_integer && b.is_integer && !__builtin_mul_overflow(a.integer, b.integer, &r))
        return Number::of_integer(r);
    return Number::of_real(a.as_double() * b.as_double());
}

Number operator/(const Number& a, const Number& b)
{
    // 6 / 2 gives the real 3.0, and a zero integer divisor causes no integer trap.
    return Number::of_real(a.as_double() / b.as_double());
}

}  // namespace velmora
