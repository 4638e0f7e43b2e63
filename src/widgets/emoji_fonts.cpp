// SPDX-License-Identifier: GPL-3.0-or-later
#include "widgets/emoji_fonts.h"

#include <QApplication>
#include <QFontDatabase>
#include <QFontInfo>
#include <QRawFont>

#include <array>

namespace velmora {
namespace {

// Emoji of the window's texts that text fonts often draw in black and white.
constexpr std::array<char32_t, 4> kEmojiWithTextGlyphs{U'\u2699', U'\u270F', U'\u26A0', U'\u2139'};

constexpr std::array<const char*, 4> kTextFamiliesWithoutEmoji{"Noto Sans", "Liberation Sans", "Nimbus Sans",
                                                                "Cantarell"};

bool draws_emoji_itself(const QString& family)
{
    const QRawFont raw = QRawFont::fromFont(QFont(family, 12));
    for (char32_t emoji : kEmojiWithTextGlyphs)
        if (raw.supportsCharacter(static_cast<uint>(emoji)))
            return true;
    return false;
}

QString text_family_for(const QFont& font)
{
    const QString family = QFontInfo(font).family();
    if (!draws_emoji_itself(family))
        return family;
    for (const char* candidate : kTextFamiliesWithoutEmoji) {
        const QString name = QString::fromLatin1(candidate);
        if (QFontDatabase::hasFamily(name) && !draws_emoji_itself(name))
            return name;
    }
    return family;
}

}  // namespace

QFont with_colour_emoji(QFont font)
{
    const QString emoji = QString::fromLatin1(kColourEmojiFamily);
    if (!QFontDatabase::hasFamily(emoji))
        return font;
    // Families are named as installed: a generic name such as "Sans Serif"
    // or an alias such as "Arial" in the list would hand every character to
    // the emoji font.
    font.setFamilies({text_family_for(font), emoji});
    return font;
}

QFont arial_font(int points, bool bold)
{
    QFont font(QStringLiteral("Arial"), points);
    font.setBold(bold);
    return with_colour_emoji(font);
}

void use_colour_emoji_everywhere()
{
    QApplication::setFont(with_colour_emoji(QApplication::font()));
}

}  // namespace velmora
