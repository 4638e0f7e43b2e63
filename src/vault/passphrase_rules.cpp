// SPDX-License-Identifier: GPL-3.0-or-later
#include "vault/passphrase_rules.h"

#include <cmath>
#include <set>

namespace velmora {

// Judges a new passphrase by plain byte rules, with no dictionary file and no state kept between
// calls. passphrase_length is the shared measure: the check of the typed pair and the live hint
// both compare it with kShortestPassphrase, so they agree on what is too short. Only the hint
// consults common_password; a common password that is long enough still passes passphrase_problem.
// Length counts each byte that is not a UTF-8 continuation byte (10xxxxxx), so "é", stored as C3
// A9, counts once.
size_t passphrase_length(const std::string& text)
{
    size_t count = 0;
    for (const char c : text)
        if ((static_cast<unsigned char>(c) & 0xC0) != 0x80)
            ++count;
    return count;
}

// Only the first text is measured: once the two compare equal, the second has the same length. The
// comparison is byte for byte, so case and spaces matter.
std::optional<std::string> passphrase_problem(const std::string& first, const std::string& second)
{
    if (passphrase_length(first) < kShortestPassphrase)
        return "The passphrase must have at least " + std::to_string(kShortestPassphrase) + " characters.";
    if (first != second)
        return "The two passphrases differ.";
    return std::nullopt;
}

bool common_password(const std::string& passphrase)
{
    // The most used passwords and their words, which guessers try first,
    // with digits and signs around them.
    static const std::set<std::string> kWords = {
        "password", "passw0rd", "qwerty", "qwertyuiop", "asdfghjkl", "letmein", "welcome", "iloveyou", "admin",
        "administrator", "dragon", "monkey", "football", "baseball", "sunshine", "princess", "master", "shadow",
        "trustno", "changeme", "superman", "starwars", "whatever", "abc", "abcdef", "qazwsx", "zaq", "login"};
    static const std::set<std::string> kWhole = {"correcthorsebatterystaple", "1q2w3e4r5t6y", "1qaz2wsx3edc",
                                                 "q1w2e3r4t5y6", "zaq12wsxcde3"};
    // letters keeps only a to z after lowering, squeezed drops only spaces: "Password 123!" gives
    // "password" and "password123!", and the first is found in kWords.
    std::string letters, squeezed;
    for (const char c : passphrase) {
        const char lower = (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
        if (lower >= 'a' && lower <= 'z')
            letters += lower;
        if (lower != ' ')
            squeezed += lower;
    }
    if (kWhole.contains(squeezed) || kWhole.contains(letters))
        return true;
    // Digits alone, or one letter repeated ("123456789012", "aaaaaaaaaaaa").
    if (!squeezed.empty() && squeezed.find_first_not_of("0123456789") == std::string::npos)
        return true;
    // Equal sizes mean that nothing but letters and spaces was typed. An empty text has a set of
    // size 0, so it does not match.
    if (letters.size() == squeezed.size() && std::set<char>(letters.begin(), letters.end()).size() == 1)
        return true;
    // A common word, perhaps twice, and nothing else but digits and signs.
    for (const std::string& word : kWords)
        if (letters == word || letters == word + word)
            return true;
    return false;
}

std::string passphrase_hint(const std::string& passphrase)
{
    const size_t length = passphrase_length(passphrase);
    if (length < kShortestPassphrase)
        return "Too short: at least " + std::to_string(kShortestPassphrase) + " characters (" +
               std::to_string(length) + " so far)";
    if (common_password(passphrase))
        return "Weak: a common password";
    // A rough guess of the guesses needed: the kinds of characters used and
    // how many differ; a phrase of several words is long, which wins.
    bool lower = false, upper = false, digit = false, other = false;
    std::set<char> distinct;
    for (const char c : passphrase) {
        distinct.insert(c);
        lower = lower || (c >= 'a' && c <= 'z');
        upper = upper || (c >= 'A' && c <= 'Z');
        digit = digit || (c >= '0' && c <= '9');
        other = other || !((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'));
    }
    // Counts distinct bytes, with case kept: "abababababab" is long enough but has only 2.
    if (distinct.size() < 6)
        return "Weak: too many repeated characters";
    const double pool = (lower ? 26 : 0) + (upper ? 26 : 0) + (digit ? 10 : 0) + (other ? 33 : 0);
    // Twelve lowercase letters give 12 * log2(26), about 56 bits, so "Fair"; fourteen give about
    // 66, "Good"; twenty give 94, "Strong".
    const double bits = static_cast<double>(length) * std::log2(std::max(pool, 2.0));
    if (bits < 64)
        return "Fair: a few more words would make it much stronger";
    if (bits < 90)
        return "Good: keep it somewhere safe, it cannot be recovered";
    return "Strong: keep it somewhere safe, it cannot be recovered";
}

}  // namespace velmora
