// SPDX-License-Identifier: GPL-3.0-or-later
#include "views/flow_layout.h"

#include <QWidget>
#include <QWidgetItem>

#include <algorithm>

namespace velmora {

FlowLayout::FlowLayout(QWidget* parent, int spacing, Qt::Alignment lines)
    : QLayout(parent), gap_(spacing), lines_(lines)
{
    // The size hints and arrange leave margins out of their sums, so they have to stay zero.
    setContentsMargins(0, 0, 0, 0);
}

// QLayout leaves its items to the subclass. This frees the layout items only; the widgets belong
// to their parent widget.
FlowLayout::~FlowLayout()
{
    while (QLayoutItem* item = takeAt(0))
        delete item;
}

// An index out of range is clamped: with three items, 9 appends and -1 puts the widget first.
void FlowLayout::insert_widget(int index, QWidget* widget)
{
    addChildWidget(widget);
    items_.insert(std::clamp(index, 0, count()), new QWidgetItem(widget));
    invalidate();
}

void FlowLayout::addItem(QLayoutItem* item) { items_.append(item); }

QLayoutItem* FlowLayout::itemAt(int index) const
{
    return index >= 0 && index < count() ? items_.at(index) : nullptr;
}

// The item passes to the caller, who must delete it. The null for an index out of range also ends
// the destructor's loop.
QLayoutItem* FlowLayout::takeAt(int index)
{
    return index >= 0 && index < count() ? items_.takeAt(index) : nullptr;
}

// A dry run of arrange, which does not read the rectangle's height, so 0 will do.
int FlowLayout::heightForWidth(int width) const { return arrange(QRect(0, 0, width, 0), false); }

QSize FlowLayout::minimumSize() const
{
    // As narrow as the widest single item: everything else wraps.
    QSize size;
    for (const QLayoutItem* item : items_)
        size = size.expandedTo(item->minimumSize());
    return size;
}

// The size with everything on one line: widths 50, 30 and 20 with a gap of 6 ask for 112.
QSize FlowLayout::sizeHint() const
{
    int width = 0;
    int height = 0;
    for (const QLayoutItem* item : items_) {
        width += item->sizeHint().width() + (width > 0 ? gap_ : 0);
        height = std::max(height, item->sizeHint().height());
    }
    return {width, height};
}

void FlowLayout::setGeometry(const QRect& rect)
{
    QLayout::setGeometry(rect);
    arrange(rect, true);
}

// Fills lines greedily. With width 100, gap 10 and three items of 40 by 20, two make a line of 90
// and the third would reach 140, so it wraps; the height returned is 20 + 10 + 20 = 50.
int FlowLayout::arrange(const QRect& rect, bool apply) const
{
    int top = rect.y();
    int index = 0;
    while (index < count()) {
        // Take as many items as fit on this line.
        int end = index;
        int line_width = 0;
        int line_height = 0;
        while (end < count()) {
            const QSize hint = items_.at(end)->sizeHint();
            const int wider = line_width + (end > index ? gap_ : 0) + hint.width();
            // The first item of a line is taken even if it is too wide. Otherwise end would stay
            // at index and the outer loop would not finish.
            if (end > index && wider > rect.width())
                break;
            line_width = wider;
            line_height = std::max(line_height, hint.height());
            ++end;
        }
        if (apply) {
            int x = rect.x();
            // The max keeps a line wider than the rectangle at its left edge.
            if (lines_ & Qt::AlignHCenter)
                x += std::max(0, (rect.width() - line_width) / 2);
            for (int i = index; i < end; ++i) {
                const QSize hint = items_.at(i)->sizeHint();
                // Centred in the line: a label beside a taller button stands level with its text.
                items_.at(i)->setGeometry(QRect(QPoint(x, top + (line_height - hint.height()) / 2), hint));
                x += hint.width() + gap_;
            }
        }
        top += line_height + gap_;
        index = end;
    }
    // Drops the gap added after the last line; with no items the result would be negative, hence
    // the max.
    return std::max(0, top - rect.y() - gap_);
}

}  // namespace velmora
