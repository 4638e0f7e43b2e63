// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <optional>
#include <string>

namespace velmora {

inline constexpr size_t kShortestPassphrase = 12;

// Characters, not bytes, of a UTF-8 text.
size_t passphrase_length(const std::string& text);

// Why a new passphrase typed twice cannot be used; none when it can.
std::optional<std::string> passphrase_problem(const std::string& first, const std::string& second);

// One of the passwords guessers try first: a common one ("password" or
// "qwerty" with digits and signs around it), digits alone, one letter
// repeated.
bool common_password(const std::string& passphrase);

// A line on how hard the passphrase is to guess, shown while it is typed.
std::string passphrase_hint(const std::string& passphrase);

}  // namespace velmora
