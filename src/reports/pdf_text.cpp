// SPDX-License-Identifier: GPL-3.0-or-later
#include "reports/pdf_text.h"

#include <QPainter>

namespace velmora {

// Measures texts in one font and draws single lines from the measured width. advance stores each
// new width in advances_, where fits and draw_line find it again, and is_one_line keeps texts with
// line breaks out of draw_line.
double MeasuredFont::advance(const QString& text) const
{
    auto found = advances_.constFind(text);
    if (found == advances_.constEnd())
        found = advances_.insert(text, metrics_.horizontalAdvance(text));
    return *found;
}

bool MeasuredFont::draw_line(QPainter& painter, const QRectF& box, const QString& text, Qt::Alignment align) const
{
    const double width = advance(text);
    if (width > box.width() || !is_one_line(text))
        return false;
    // A text 40 wide, centred in a box 100 wide, starts 30 from its left edge.
    double x = box.left();
    if (align & Qt::AlignHCenter)
        x += (box.width() - width) / 2;
    else if (align & Qt::AlignRight)
        x += box.width() - width;
    double y = box.top();
    if (align & Qt::AlignVCenter)
        y += (box.height() - metrics_.height()) / 2;
    else if (align & Qt::AlignBottom)
        y += box.height() - metrics_.height();
    // Drawing at a point places the baseline there, hence the ascent added to the top.
    painter.drawText(QPointF(x, y + metrics_.ascent()), text);
    return true;
}

bool is_one_line(const QString& text)
{
    for (const QChar ch : text)
        if (ch == QLatin1Char('\n') || ch == QLatin1Char('\r') || ch == QChar::LineSeparator ||
            ch == QChar::ParagraphSeparator)
            return false;
    return true;
}

}  // namespace velmora
