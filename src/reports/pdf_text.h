// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QFont>
#include <QFontMetricsF>
#include <QHash>
#include <QRectF>
#include <QString>

class QPainter;
class QPaintDevice;

namespace velmora {

// A report's font on one writer, each text's width measured once: shaping a
// text is most of a report's time, and columns repeat their texts (types,
// purities, dates, placeholders).
class MeasuredFont {
public:
    MeasuredFont(const QFont& font, QPaintDevice* device) : font_(font), metrics_(font, device) {}

    const QFont& font() const { return font_; }
    const QFontMetricsF& metrics() const { return metrics_; }
    double advance(const QString& text) const;
    bool fits(const QString& text, double width) const { return advance(text) <= width; }

    // Draws text in box on one line, in the painter's font (this one), by its
    // known width on its baseline: the place drawText(box, align) gives it,
    // without laying it out again. False (nothing drawn) when it does not fit
    // or holds a line break.
    bool draw_line(QPainter& painter, const QRectF& box, const QString& text, Qt::Alignment align) const;

private:
    QFont font_;
    QFontMetricsF metrics_;
    mutable QHash<QString, double> advances_;
};

// Whether text holds no line break of any kind.
bool is_one_line(const QString& text);

}  // namespace velmora
