// SPDX-License-Identifier: GPL-3.0-or-later
#include "views/total_label.h"

#include <QPainter>

namespace velmora {

namespace {

// Draws a label's text on one line, or on two broken after its last colon where the width is too
// small. The sizes reported to layouts and the lines painted rest on the same cached widths and
// the same split, so they agree.
QStringList split_after_colon(const QString& whole)
{
    const qsizetype colon = whole.lastIndexOf(QStringLiteral(": "));
    if (colon < 0)
        return {whole};
    // The colon stays on the first line and the space after it is dropped: "Gain: $5" gives
    // "Gain:" and "$5".
    return {whole.left(colon + 1), whole.mid(colon + 2)};
}

}  // namespace

const TotalLabel::Widths& TotalLabel::widths() const
{
    // Text and font are compared on each call, so a change of either is noticed here without the
    // cache being cleared elsewhere.
    if (widths_.text != text() || widths_.font != font()) {
        widths_.text = text();
        widths_.font = font();
        widths_.whole = fontMetrics().horizontalAdvance(widths_.text);
        widths_.widest_line = 0;
        for (const QString& line : split_after_colon(widths_.text))
            widths_.widest_line = std::max(widths_.widest_line, fontMetrics().horizontalAdvance(line));
    }
    return widths_;
}

QStringList TotalLabel::lines_at(int width) const
{
    if (widths().whole <= width)
        return {text()};
    return split_after_colon(text());
}

QSize TotalLabel::sizeHint() const
{
    const QMargins m = contentsMargins();
    return QSize(widths().whole, fontMetrics().height()).grownBy(m);
}

QSize TotalLabel::minimumSizeHint() const
{
    return QSize(widths().widest_line, fontMetrics().height()).grownBy(contentsMargins());
}

int TotalLabel::heightForWidth(int width) const
{
    // Margins come off the width before the text is fitted, to match the contentsRect() that
    // painting uses.
    const QMargins m = contentsMargins();
    return static_cast<int>(lines_at(width - m.left() - m.right()).size()) * fontMetrics().lineSpacing() + m.top() +
           m.bottom();
}

void TotalLabel::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setPen(palette().color(foregroundRole()));
    QRect line = contentsRect();
    line.setHeight(fontMetrics().lineSpacing());
    for (const QString& text : lines()) {
        painter.drawText(line, static_cast<int>(alignment()), text);
        line.translate(0, fontMetrics().lineSpacing());
    }
}

}  // namespace velmora
