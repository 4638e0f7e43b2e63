// SPDX-License-Identifier: GPL-3.0-or-later
#include "json/number_parse.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <limits>

namespace velmora {
namespace {

// Turns text into an integer or real Number, or into an error message that quotes the text. Both
// parsers trim white space, take off one optional sign and check the remaining characters before
// they convert them. The whole-number parser builds its value digit by digit with overflow checks,
// while the real one matches the words for infinity and NaN itself and leaves digits to
// std::from_chars.
std::string_view trimmed(std::string_view text)
{
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front())))
        text.remove_prefix(1);
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back())))
        text.remove_suffix(1);
    return text;
}

bool equals_ignoring_case(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i) {
        // Only a is folded, so b must already be in lower case.
        if (std::tolower(static_cast<unsigned char>(a[i])) != b[i])
            return false;
    }
    return true;
}

// The parsers pass their original text, not the trimmed body, so the message shows the input as it
// was given.
ParsedNumber rejected(std::string_view text, const char* what)
{
    ParsedNumber result;
    result.error = "could not convert '" + std::string(text) + "' to " + what;
    return result;
}

ParsedNumber accepted(Number value)
{
    ParsedNumber result;
    result.ok = true;
    result.value = value;
    return result;
}

}  // namespace

ParsedNumber parse_whole_number(std::string_view text)
{
    std::string_view body = trimmed(text);
    bool negative = false;
    if (!body.empty() && (body.front() == '+' || body.front() == '-')) {
        negative = body.front() == '-';
        body.remove_prefix(1);
    }
    // One sign is already gone, so "+-5" fails here, as do "-" alone and an empty text.
    if (body.empty() || !std::all_of(body.begin(), body.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return rejected(text, "a whole number");
    // Digits as a negative magnitude, so that the smallest integer fits too.
    std::int64_t value = 0;
    // "42" goes from 0 to -4 to -42, and the sign is turned afterwards.
    for (char c : body) {
        if (__builtin_mul_overflow(value, 10, &value) || __builtin_sub_overflow(value, c - '0', &value))
            return rejected(text, "a whole number (it is too large)");
    }
    // Only the smallest integer has no positive counterpart: "-9223372036854775808" is accepted,
    // the same digits without the minus are refused.
    if (!negative && __builtin_sub_overflow(std::int64_t{0}, value, &value))
        return rejected(text, "a whole number (it is too large)");
    return accepted(Number::of_integer(value));
}

ParsedNumber parse_real_number(std::string_view text)
{
    std::string_view body = trimmed(text);
    bool negative = false;
    // std::from_chars takes no leading plus, so the sign is removed here and applied to the result
    // at the end.
    if (!body.empty() && (body.front() == '+' || body.front() == '-')) {
        negative = body.front() == '-';
        body.remove_prefix(1);
    }
    const double sign = negative ? -1.0 : 1.0;
    if (equals_ignoring_case(body, "inf") || equals_ignoring_case(body, "infinity"))
        return accepted(Number::of_real(sign * std::numeric_limits<double>::infinity()));
    if (equals_ignoring_case(body, "nan"))
        return accepted(Number::of_real(std::copysign(std::numeric_limits<double>::quiet_NaN(), sign)));

    // Digits, an optional fraction and an optional exponent; nothing else.
    size_t i = 0;
    // Counts digits on both sides of the point, so "5." and ".5" pass while "." alone does not.
    size_t digits = 0;
    while (i < body.size() && std::isdigit(static_cast<unsigned char>(body[i])))
        ++i, ++digits;
    if (i < body.size() && body[i] == '.') {
        ++i;
        while (i < body.size() && std::isdigit(static_cast<unsigned char>(body[i])))
            ++i, ++digits;
    }
    if (digits > 0 && i < body.size() && (body[i] == 'e' || body[i] == 'E')) {
        size_t j = i + 1;
        if (j < body.size() && (body[j] == '+' || body[j] == '-'))
            ++j;
        const size_t exponent_start = j;
        while (j < body.size() && std::isdigit(static_cast<unsigned char>(body[j])))
            ++j;
        // An exponent without digits is not consumed, so "1e+" leaves i at the "e" and is refused
        // below.
        if (j > exponent_start)
            i = j;
    }
    if (digits == 0 || i != body.size())
        return rejected(text, "a number");

    double value = 0;
    const auto [end, ec] = std::from_chars(body.data(), body.data() + body.size(), value);
    if (ec == std::errc::result_out_of_range) {
        // Python-like: overflow is infinite, underflow is zero.
        const bool huge = body.find_first_of("eE") != std::string_view::npos &&
                          body[body.find_first_of("eE") + 1] != '-';
        value = huge ? std::numeric_limits<double>::infinity() : 0.0;
    } else if (ec != std::errc() || end != body.data() + body.size()) {
        return rejected(text, "a number");
    }
    // Multiplying by the sign also keeps negative zero: "-0" gives -0.0.
    return accepted(Number::of_real(sign * value));
}

}  // namespace velmora
