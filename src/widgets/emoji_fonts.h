// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QFont>

namespace velmora {

inline constexpr const char* kColourEmojiFamily = "Noto Color Emoji";

// Qt 6.4 draws a character from the first font that has it, so a text font
// with its own black-and-white ⚙ or ✏ hides the colour emoji font behind it.
// The font returned keeps the text family when it has no such glyphs, else
// takes an installed sans-serif family without them, and puts the colour
// emoji font right after it.
QFont with_colour_emoji(QFont font);

// The "Arial" of the window's headings and labels, with colour emoji.
QFont arial_font(int points, bool bold = false);

// The application's own font, with colour emoji for every widget.
void use_colour_emoji_everywhere();

}  // namespace velmora
