// SPDX-License-Identifier: GPL-3.0-or-later
#include "views/fitting_scroll_area.h"

#include <QResizeEvent>
#include <QScrollBar>

namespace velmora {

FittingScrollArea::FittingScrollArea(QWidget* parent) : QScrollArea(parent)
{
    setWidgetResizable(true);
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
}

QSize FittingScrollArea::sizeHint() const
{
    const QWidget* held = widget();
    if (!held)
        return QScrollArea::sizeHint();
    QSize wanted = held->sizeHint();
    // Before the first layout its width is a placeholder: the content's own width stands in.
    const int width = testAttribute(Qt::WA_Resized) ? viewport()->width() : wanted.width();
    if (held->hasHeightForWidth())
        wanted.setHeight(held->heightForWidth(width));
    return wanted;
}

QSize FittingScrollArea::minimumSizeHint() const
{
    QSize least = QScrollArea::minimumSizeHint();
    if (const QWidget* held = widget())
        least.setWidth(held->minimumSizeHint().width() + verticalScrollBar()->sizeHint().width());
    return least;
}

void FittingScrollArea::resizeEvent(QResizeEvent* event)
{
    QScrollArea::resizeEvent(event);
    // A new width wraps the content anew: the height wanted follows.
    if (event->oldSize().width() != event->size().width())
        updateGeometry();
}

}  // namespace velmora
