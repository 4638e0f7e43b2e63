// SPDX-License-Identifier: GPL-3.0-or-later
#include "views/cut_text_tooltips.h"
#include "widgets/plain_text.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QHelpEvent>
#include <QStyle>
#include <QToolTip>

namespace velmora {

// Finds out whether a cell's text fits by asking the style for the same text rectangle it lays the
// cell out with, and shows the full text as a tooltip when it does not. helpEvent() runs this test
// only for tooltip requests on cells whose model gives no tooltip; the rest goes to the base
// class.
bool CutTextTooltips::text_is_cut(const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    QStyleOptionViewItem cell = option;
    initStyleOption(&cell, index);
    const QStyle* style = cell.widget ? cell.widget->style() : QApplication::style();
    const QRect room = style->subElementRect(QStyle::SE_ItemViewItemText, &cell, cell.widget);
    // The style keeps a margin on each side of the text inside that room.
    const int margin = style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, cell.widget) + 1;
    // With 100 pixels of room and a margin of 3, a text of 94 pixels fits and one of 95 is cut.
    return cell.fontMetrics.horizontalAdvance(cell.text) > room.width() - 2 * margin;
}

bool CutTextTooltips::helpEvent(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option,
                                const QModelIndex& index)
{
    if (event && event->type() == QEvent::ToolTip && index.isValid() && !index.data(Qt::ToolTipRole).isValid()) {
        if (text_is_cut(option, index)) {
            QToolTip::showText(event->globalPos(), plain_tooltip(index.data(Qt::DisplayRole).toString()), view);
        } else {
            // Takes away a tooltip still showing from a neighbouring cell.
            QToolTip::hideText();
            event->ignore();
        }
        return true;
    }
    return QStyledItemDelegate::helpEvent(event, view, option, index);
}

}  // namespace velmora
