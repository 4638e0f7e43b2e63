// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <string>

#include "json/number.h"

namespace velmora {

// The one place where numbers become user-visible text. Not-a-number prints
// as nan and infinities as inf and -inf in every form.

// Shortest text that reads back to the same double; ".0" on whole values,
// exponent form below 1e-4 and from 1e16 on (1e-05, 1e+16).
std::string shortest_real_text(double value);
// The same written into a buffer of at least kShortestRealMax characters;
// returns the length.
inline constexpr size_t kShortestRealMax = 40;
size_t write_shortest_real(double value, char* out);
// An integer as an integer, a real in the shortest round-trip form.
std::string number_text(const Number& value);
// Fixed point with two decimals, rounded like printf's %.2f.
std::string two_decimal(double value);
// Two decimals with the sign always shown; negative zero prints -0.00.
std::string signed_two_decimal(double value);
std::string signed_one_decimal(double value);

}  // namespace velmora
