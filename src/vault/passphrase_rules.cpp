// SPDX-License-Identifier: GPL-3.0-or-later
#include "vault/passphrase_rules.h"

#include <cmath>
#include <set>

namespace velmora {

// Checks and rates a passphrase as UTF-8 text. Length is counted in characters by skipping
// continuation bytes, those of the form 10xxxxxx, so "é" counts once although it takes two bytes.
// The refusal and the typing hint share this count and the same minimum, while the rating beyond
// it is advice and refuses nothing.
size_t passphrase_length(const std::string& text)
{
    size_t count = 0;
    for (const char c : text)
        if ((static_cast<unsigned char>(c) & 0xC0) != 0x80)
            ++count;
    return count;
}

std::optional<std::string> passphrase_problem(const std::string& first, const std::string& second)
{
    // Length is tested before equality, so a short passphrase is reported as short even when the
    // second entry differs too.
    if (passphrase_length(first) < kShortestPassphrase)
        return "The passphrase must have at least " + std::to_string(kShortestPassphrase) + " characters.";
    if (first != second)
        return "The two passphrases differ.";
    return std::nullopt;
}

std::string passphrase_hint(const std::string& passphrase)
{
    const size_t length = passphrase_length(passphrase);
    if (length < kShortestPassphrase)
        return "Too short: at least " + std::to_string(kShortestPassphrase) + " characters (" +
               std::to_string(length) + " so far)";
    // A rough guess of the guesses needed: the kinds of characters used and
    // how many differ; a phrase of several words is long, which wins.
    bool lower = false, upper = false, digit = false, other = false;
    // This set holds bytes, not characters, so one accented letter can add two entries.
    std::set<char> distinct;
    for (const char c : passphrase) {
        distinct.insert(c);
        lower = lower || (c >= 'a' && c <= 'z');
        upper = upper || (c >= 'A' && c <= 'Z');
        digit = digit || (c >= '0' && c <= '9');
        other = other || !((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'));
    }
    // Length does not help here: "abababababab" has two distinct bytes and stays weak.
    if (distinct.size() < 6)
        return "Weak: too many repeated characters";
    const double pool = (lower ? 26 : 0) + (upper ? 26 : 0) + (digit ? 10 : 0) + (other ? 33 : 0);
    // Twelve lowercase letters give 12 * log2(26), about 56 bits, so Fair; fourteen give about 66,
    // so Good; twenty give about 94, so Strong.
    const double bits = static_cast<double>(length) * std::log2(std::max(pool, 2.0));
    if (bits < 64)
        return "Fair: a few more words would make it much stronger";
    if (bits < 90)
        return "Good: keep it somewhere safe, it cannot be recovered";
    return "Strong: keep it somewhere safe, it cannot be recovered";
}

}  // namespace velmora
