// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/app_style.h"

#include <QStyleOptionGroupBox>

namespace velmora {

// Takes the base style's rectangle and widens only a group box's label, by one font height: at
// height 17, a width of 100 becomes 117.
QRect AppStyle::subControlRect(ComplexControl control, const QStyleOptionComplex* option, SubControl sub,
                               const QWidget* widget) const
{
    QRect rect = QProxyStyle::subControlRect(control, option, sub, widget);
    if (control == CC_GroupBox && sub == SC_GroupBoxLabel)
        rect.setWidth(rect.width() + option->fontMetrics.height());
    return rect;
}

}  // namespace velmora
