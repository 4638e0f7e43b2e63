// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <optional>

#include "json/json_value.h"

namespace velmora {

// A number that remembers whether it is an integer or a real, with the
// arithmetic of the data files: integer op integer stays an integer (a real
// when it would overflow), anything with a real is a real, division is real.
struct Number {
    bool is_integer = true;
    std::int64_t integer = 0;
    double real = 0.0;

    static Number of_integer(std::int64_t i) { return Number{true, i, 0.0}; }
    static Number of_real(double d) { return Number{false, 0, d}; }
    // Integers and reals of a JSON value; nothing for any other kind.
    static std::optional<Number> from_json(const JsonValue& value);

    double as_double() const { return is_integer ? static_cast<double>(integer) : real; }
    JsonValue to_json() const { return is_integer ? JsonValue::integer(integer) : JsonValue::real(real); }
};

Number operator+(const Number& a, const Number& b);
Number operator-(const Number& a, const Number& b);
Number operator*(const Number& a, const Number& b);
Number operator/(const Number& a, const Number& b);

}  // namespace velmora
