// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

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

}  // namespace velmora
