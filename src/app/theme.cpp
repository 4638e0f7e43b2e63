// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/theme.h"

#include <QApplication>
#include <QPalette>
#include <QStyle>
#include <QStyleFactory>

#include "app/app_style.h"
#include "widgets/dialog_support.h"

namespace velmora {
namespace {

// Changes the look of the whole running application: it builds a style, installs it, then sets a
// palette to go with it. The dark colours are put together by hand, while the light and the
// platform look take the palette their own style reports. The steps go style, palette, texts, so
// that the recolouring at the end runs with the new palette already in place.
QPalette dark_palette()
{
    QPalette p;
    const QColor window(0x2b, 0x2b, 0x2b);
    const QColor base(0x1e, 0x1e, 0x1e);
    const QColor text(0xe8, 0xe8, 0xe8);
    p.setColor(QPalette::Window, window);
    p.setColor(QPalette::WindowText, text);
    p.setColor(QPalette::Base, base);
    p.setColor(QPalette::AlternateBase, window);
    p.setColor(QPalette::ToolTipBase, base);
    p.setColor(QPalette::ToolTipText, text);
    p.setColor(QPalette::Text, text);
    p.setColor(QPalette::Button, QColor(0x3a, 0x3a, 0x3a));
    p.setColor(QPalette::ButtonText, text);
    p.setColor(QPalette::BrightText, Qt::red);
    p.setColor(QPalette::Highlight, QColor(0x2f, 0x6f, 0xb5));
    p.setColor(QPalette::HighlightedText, Qt::white);
    p.setColor(QPalette::PlaceholderText, QColor(0x90, 0x90, 0x90));
    // The calls above set a role for every colour group at once, so these greys for the disabled
    // group have to come after them; in the other order the plain text colour would overwrite
    // them.
    p.setColor(QPalette::Disabled, QPalette::Text, QColor(0x80, 0x80, 0x80));
    p.setColor(QPalette::Disabled, QPalette::ButtonText, QColor(0x80, 0x80, 0x80));
    p.setColor(QPalette::Disabled, QPalette::WindowText, QColor(0x80, 0x80, 0x80));
    // The edges of sunken frames (the status line): visible at 3:1 on the
    // panels, where the light default would glare.
    p.setColor(QPalette::Light, QColor(0x9a, 0x9a, 0x9a));
    p.setColor(QPalette::Midlight, QColor(0x5a, 0x5a, 0x5a));
    p.setColor(QPalette::Mid, QColor(0x3a, 0x3a, 0x3a));
    p.setColor(QPalette::Dark, QColor(0x14, 0x14, 0x14));
    p.setColor(QPalette::Shadow, QColor(0x0a, 0x0a, 0x0a));
    return p;
}

}  // namespace

void apply_theme(const QString& theme)
{
    // The names are compared exactly: "dark" in lower case, an empty text or an unknown name all
    // take the platform branch below.
    if (theme == QStringLiteral("Light") || theme == QStringLiteral("Dark")) {
        auto* style = new AppStyle(QStyleFactory::create(QStringLiteral("Fusion")));
        // The application owns the style from here on and deletes the one set before, so nothing
        // is freed in this function.
        QApplication::setStyle(style);
        QApplication::setPalette(theme == QStringLiteral("Dark") ? dark_palette() : style->standardPalette());
    } else {
        auto* style = new AppStyle;
        QApplication::setStyle(style);
        QApplication::setPalette(style->standardPalette());
    }
    recolour_texts();
}

}  // namespace velmora
