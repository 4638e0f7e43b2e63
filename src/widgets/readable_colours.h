// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QColor>
#include <QPalette>

namespace velmora {

// WCAG 2 contrast ratio of two colours, from 1 (none) to 21.
double contrast_ratio(const QColor& a, const QColor& b);

// Whether a palette draws light text on a dark window.
bool is_dark(const QPalette& palette);

// The colour to draw a coloured text in: as given on a light background;
// on a dark one a lighter tint of the same hue with at least 4.5:1 contrast.
QColor readable_on(const QColor& colour, const QColor& background);

// The minimum contrast of coloured text on a dark background.
inline constexpr double kMinimumContrast = 4.5;

}  // namespace velmora
