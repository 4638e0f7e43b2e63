// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QScrollArea>

namespace velmora {

// A scroll area as tall as what it holds wants at its width, whenever the
// window has that room; shorter, down to its minimum, when it has not. It
// scrolls only up and down, so it is never narrower than what it holds.
class FittingScrollArea final : public QScrollArea {
public:
    explicit FittingScrollArea(QWidget* parent);
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* event) override;
};

}  // namespace velmora
