// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QProxyStyle>

namespace velmora {

// The platform's own style, with room for colour emoji in group box titles:
// their glyphs are drawn wider than the font metrics report, which cut the
// end off titles such as "💰 Portfolio Totals".
class AppStyle final : public QProxyStyle {
public:
    explicit AppStyle(QStyle* base = nullptr) : QProxyStyle(base) {}
    QRect subControlRect(ComplexControl control, const QStyleOptionComplex* option, SubControl sub,
                         const QWidget* widget) const override;
};

}  // namespace velmora
