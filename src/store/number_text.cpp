// SPDX-License-Identifier: GPL-3.0-or-later
#include "store/number_text.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace velmora {
namespace {

// Turns numbers into text in two ways: the shortest form that reads back as the same double, and a
// fixed number of decimals with an optional plus sign. Both send infinities and NaN here first,
// since the digit handling expects a finite value. number_text prints integers without a point, so
// 5 and 5.0 stay distinct as text.
const char* non_finite_text(double value)
{
    if (std::isnan(value))
        return "nan";
    return value < 0 ? "-inf" : "inf";
}

std::string fixed(double value, int decimals, bool show_sign)
{
    if (!std::isfinite(value))
        return non_finite_text(value);
    // The largest double has 309 digits before the point; sign, point, two decimals and the final
    // zero still fit.
    char buffer[400];
    std::snprintf(buffer, sizeof buffer, show_sign ? "%+.*f" : "%.*f", decimals, value);
    return buffer;
}

}  // namespace

std::string shortest_real_text(double value)
{
    if (!std::isfinite(value))
        return non_finite_text(value);

    // to_chars gives the shortest round-trip digits; lay them out ourselves
    // so that the choice between plain and exponent form is ours.
    char buffer[64];
    auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::scientific);
    std::string sci(buffer, end);
    const auto e_pos = sci.find('e');
    // The text after 'e' carries its sign, so 1500 arrives as "1.5e+03" and yields 3.
    const int exponent = std::atoi(sci.c_str() + e_pos + 1);
    std::string mantissa = sci.substr(0, e_pos);
    std::string sign;
    if (mantissa.front() == '-') {
        sign = "-";
        mantissa.erase(0, 1);
    }
    std::string digits;
    for (char c : mantissa) {
        if (c != '.')
            digits += c;
    }

    // Plain form covers 0.0001 up to just below 1e16; beyond that 1e16 gives "1e+16" and 0.00001
    // gives "1e-05".
    if (exponent < -4 || exponent >= 16) {
        std::string out = sign + digits.substr(0, 1);
        if (digits.size() > 1)
            out += "." + digits.substr(1);
        char exp_text[16];
        std::snprintf(exp_text, sizeof exp_text, "e%c%02d", exponent < 0 ? '-' : '+', std::abs(exponent));
        return out + exp_text;
    }

    const int point = exponent + 1;  // digits before the decimal point
    std::string out;
    if (point <= 0) {
        // 0.00123 has digits "123" and point -2, giving "0." + "00" + "123".
        out = "0." + std::string(static_cast<size_t>(-point), '0') + digits;
    } else if (static_cast<size_t>(point) >= digits.size()) {
        // 1500 has digits "15" and point 4, so two zeros are added: "1500.0". The ".0" marks it as
        // a real; negative zero becomes "-0.0".
        out = digits + std::string(static_cast<size_t>(point) - digits.size(), '0') + ".0";
    } else {
        out = digits.substr(0, static_cast<size_t>(point)) + "." + digits.substr(static_cast<size_t>(point));
    }
    return sign + out;
}

std::string number_text(const Number& value)
{
    return value.is_integer ? std::to_string(value.integer) : shortest_real_text(value.real);
}

std::string two_decimal(double value) { return fixed(value, 2, false); }
std::string signed_two_decimal(double value) { return fixed(value, 2, true); }
std::string signed_one_decimal(double value) { return fixed(value, 1, true); }

}  // namespace velmora
