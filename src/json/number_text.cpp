// SPDX-License-Identifier: GPL-3.0-or-later
#include "json/number_text.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <algorithm>

namespace velmora {
namespace {

// Turns doubles and Numbers into text, either with a fixed number of decimals or in the shortest
// form that reads back unchanged. Both routes divert values that are not finite to one shared
// helper before any digits are made. The shortest route lets to_chars pick digits and exponent,
// then places the decimal point itself; the string version wraps the buffer version.
const char* non_finite_text(double value)
{
    if (std::isnan(value))
        return "nan";
    return value < 0 ? "-inf" : "inf";
}

// to_chars with a precision rounds exactly as printf's %.*f does.
std::string fixed(double value, int decimals, bool show_sign)
{
    if (!std::isfinite(value))
        return non_finite_text(value);
    char buffer[400];
    char* p = buffer;
    // The sign bit is tested, not value < 0, because to_chars writes a minus for negative zero
    // itself; -0.001 at two decimals gives -0.00, never +-0.00.
    if (show_sign && !std::signbit(value))
        *p++ = '+';
    p = std::to_chars(p, buffer + sizeof buffer, value, std::chars_format::fixed, decimals).ptr;
    return std::string(buffer, p);
}

}  // namespace

// Writes no terminating zero, so the returned length is the only mark of where the text ends.
size_t write_shortest_real(double value, char* out)
{
    if (!std::isfinite(value)) {
        const char* text = non_finite_text(value);
        const size_t n = std::strlen(text);
        std::memcpy(out, text, n);
        return n;
    }

    // to_chars gives the shortest round-trip digits; lay them out ourselves
    // so that the choice between plain and exponent form is ours.
    char sci[40];
    const char* sci_end = std::to_chars(sci, sci + sizeof sci, value, std::chars_format::scientific).ptr;
    const char* e = std::find(static_cast<const char*>(sci), sci_end, 'e');
    int exponent = 0;
    // from_chars accepts a leading minus but no plus, so a plus is stepped over: "e+16" reads as
    // 16, "e-05" as -5.
    std::from_chars(e + 1 + (e[1] == '+' ? 1 : 0), sci_end, exponent);

    char* p = out;
    const char* m = sci;
    if (*m == '-')
        *p++ = *m++;
    char digits[32] = {};
    size_t count = 0;
    for (; m < e; ++m) {
        if (*m != '.')
            digits[count++] = *m;
    }

    if (exponent < -4 || exponent >= 16) {
        *p++ = digits[0];
        if (count > 1) {
            *p++ = '.';
            std::memcpy(p, digits + 1, count - 1);
            p += count - 1;
        }
        *p++ = 'e';
        *p++ = exponent < 0 ? '-' : '+';
        const int magnitude = std::abs(exponent);
        if (magnitude < 10)
            *p++ = '0';
        p = std::to_chars(p, p + 8, magnitude).ptr;
        return static_cast<size_t>(p - out);
    }

    const int point = exponent + 1;  // digits before the decimal point
    // 0.00012 arrives as 1.2e-04, so point is -3: "0.", three zeros, then "12".
    if (point <= 0) {
        *p++ = '0';
        *p++ = '.';
        for (int i = 0; i < -point; ++i)
            *p++ = '0';
        std::memcpy(p, digits, count);
        p += count;
    } else if (static_cast<size_t>(point) >= count) {
        // 1500 arrives as 1.5e+03: digits "15", point 4, so two zeros fill up to the point and
        // ".0" follows.
        std::memcpy(p, digits, count);
        p += count;
        for (size_t i = count; i < static_cast<size_t>(point); ++i)
            *p++ = '0';
        *p++ = '.';
        *p++ = '0';
    } else {
        // 12.5 has digits "125" and point 2, which splits them into "12" and "5".
        std::memcpy(p, digits, static_cast<size_t>(point));
        p += point;
        *p++ = '.';
        std::memcpy(p, digits + point, count - static_cast<size_t>(point));
        p += count - static_cast<size_t>(point);
    }
    return static_cast<size_t>(p - out);
}

std::string shortest_real_text(double value)
{
    char buffer[kShortestRealMax];
    return std::string(buffer, write_shortest_real(value, buffer));
}

std::string number_text(const Number& value)
{
    return value.is_integer ? std::to_string(value.integer) : shortest_real_text(value.real);
}

std::string two_decimal(double value) { return fixed(value, 2, false); }
std::string signed_two_decimal(double value) { return fixed(value, 2, true); }
std::string signed_one_decimal(double value) { return fixed(value, 1, true); }

}  // namespace velmora
