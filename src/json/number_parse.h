// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "json/number.h"

namespace velmora {

struct ParsedNumber {
    bool ok = false;
    Number value;
    std::string error;  // quotes the rejected text, when not ok
};

// The whole text, surrounding white space allowed: an optional sign and
// decimal digits.
ParsedNumber parse_whole_number(std::string_view text);
// The whole text, surrounding white space allowed: an optional sign and
// digits with an optional fraction and exponent, or inf, infinity or nan in
// any letter case. Always a real, also for "31".
ParsedNumber parse_real_number(std::string_view text);

// A number as a JSON file writes it: an integer that fits 64 bits, or the
// exact double its text denotes.
struct JsonNumberText {
    bool integer = false;
    std::int64_t whole = 0;
    double real = 0;
};

// The number of a JSON number's text (NaN, Infinity and -Infinity
// included, beyond the double range infinite or zero as Python reads them);
// false when the text is not one.
bool read_json_number(std::string_view text, JsonNumberText& out);

}  // namespace velmora
