// SPDX-License-Identifier: GPL-3.0-or-later
#include "widgets/readable_colours.h"

#include <algorithm>
#include <cmath>

namespace velmora {
namespace {

// Judges colours by WCAG relative luminance, the weighted sum of linearised channels.
// contrast_ratio, is_dark and readable_on all build on it, so they agree on what counts as light.
double relative_luminance(const QColor& colour)
{
    auto channel = [](double c) { return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4); };
    return 0.2126 * channel(colour.redF()) + 0.7152 * channel(colour.greenF()) + 0.0722 * channel(colour.blueF());
}

}  // namespace

double contrast_ratio(const QColor& a, const QColor& b)
{
    const double la = relative_luminance(a);
    const double lb = relative_luminance(b);
    // The lighter colour goes on top, so argument order does not matter: black and white give 1.05
    // / 0.05 = 21.
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

bool is_dark(const QPalette& palette)
{
    return relative_luminance(palette.color(QPalette::Window)) < relative_luminance(palette.color(QPalette::WindowText));
}

QColor readable_on(const QColor& colour, const QColor& background)
{
    if (relative_luminance(background) >= 0.5)
        return colour;
    // Raise the lightness in small steps, keeping hue and saturation.
    float hue = 0, saturation = 0, lightness = 0, alpha = 0;
    colour.getHslF(&hue, &saturation, &lightness, &alpha);
    QColor tint = colour;
    // A colour that already has enough contrast is returned unchanged. Otherwise lightness climbs
    // by 0.02, say 0.25 to 0.27, and the cap at 1.0 guarantees an end.
    while (contrast_ratio(tint, background) < kMinimumContrast && lightness < 1.0f) {
        lightness = std::min(1.0f, lightness + 0.02f);
        tint = QColor::fromHslF(hue, saturation, lightness, alpha);
    }
    return tint;
}

}  // namespace velmora
