// SPDX-License-Identifier: GPL-3.0-or-later
// What a new passphrase is told while it is typed, and when it is refused.
#include <gtest/gtest.h>

#include "vault/passphrase_rules.h"

namespace velmora {
namespace {

TEST(PassphraseRules, CommonPasswordsAreCalledWeakWhateverTheirLength)
{
    // Each entry has at least 12 characters, the minimum named in the hint below, so length alone
    // cannot explain a weak verdict.
    const struct {
        const char* typed;
        bool common;
    } cases[] = {
        {"password1234", true},       {"Password123!", true},        {"passwordpassword", true},
        {"QWERTY123456", true},       {"123456789012", true},        {"aaaaaaaaaaaa", true},
        {"letmein!2024", true},       {"correct horse battery staple", true}, {"1q2w3e4r5t6y", true},
        {"7#4!9@2$8%1^", false},      {"plum orbit candle mosaic", false},     {"Tui&Kea-sing-at-dawn", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(common_password(c.typed), c.common) << c.typed;
        // For the uncommon entries only the absence of this hint is checked, so their actual
        // wording can change without breaking the test.
        if (c.common)
            EXPECT_EQ(passphrase_hint(c.typed), "Weak: a common password") << c.typed;
        else
            EXPECT_NE(passphrase_hint(c.typed), "Weak: a common password") << c.typed;
    }
    // Eight characters: the hint reports the length and the count so far, not the common-password
    // warning.
    EXPECT_EQ(passphrase_hint("password"), "Too short: at least 12 characters (8 so far)");
    // Both are over the minimum, at 17 and 18 characters, so the trailing exclamation mark alone
    // causes the refusal.
    EXPECT_EQ(passphrase_problem("plum orbit candle", "plum orbit candle!"), "The two passphrases differ.");
    EXPECT_FALSE(passphrase_problem("plum orbit candle", "plum orbit candle"));
}

}  // namespace
}  // namespace velmora
