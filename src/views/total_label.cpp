// SPDX-License-Identifier: GPL-3.0-or-later
#include "views/total_label.h"

#include <QPainter>

namespace velmora {

// Measures and paints a total that breaks at most once, at its last ": ". lines_at decides the
// split, and minimumSizeHint, heightForWidth and paintEvent go through it, while sizeHint asks for
// the whole text on one line.
QStringList TotalLabel::lines_at(int width) const
{
    const QString whole = text();
    const qsizetype colon = whole.lastIndexOf(QStringLiteral(": "));
    if (colon < 0 || fontMetrics().horizontalAdvance(whole) <= width)
        return {whole};
    // The colon stays on the first line and the space is dropped: "Total: $5" has its colon at 5,
    // giving "Total:" and "$5".
    return {whole.left(colon + 1), whole.mid(colon + 2)};
}

QSize TotalLabel::sizeHint() const
{
    const QMargins m = contentsMargins();
    return QSize(fontMetrics().horizontalAdvance(text()), fontMetrics().height()).grownBy(m);
}

QSize TotalLabel::minimumSizeHint() const
{
    int widest = 0;
    // Width 0 forces the break, so the minimum is the wider half, not the whole text.
    for (const QString& line : lines_at(0))
        widest = std::max(widest, fontMetrics().horizontalAdvance(line));
    return QSize(widest, fontMetrics().height()).grownBy(contentsMargins());
}

int TotalLabel::heightForWidth(int width) const
{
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
