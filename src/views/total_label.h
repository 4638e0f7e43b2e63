// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QFont>
#include <QLabel>
#include <QStringList>

namespace velmora {

// A total such as "Total Gain/Loss: $+2347.24": on one line where it fits,
// else on two, broken only after the colon, so the amount stays whole with
// its currency sign and its own sign.
class TotalLabel final : public QLabel {
    Q_OBJECT
public:
    using QLabel::QLabel;

    // The lines as drawn at a width.
    QStringList lines_at(int width) const;
    QStringList lines() const { return lines_at(contentsRect().width()); }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    // The widths of the text whole and of its two lines, measured once per
    // text and font: layouts ask for them many times, and shaping a text
    // with an emoji decodes the emoji's picture each time.
    struct Widths {
        QString text;
        QFont font;
        int whole = 0;
        int widest_line = 0;
    };
    const Widths& widths() const;
    mutable Widths widths_;
};

}  // namespace velmora
