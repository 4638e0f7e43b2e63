// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QWidget>

#include <functional>

class QChart;
class QChartView;
class QVBoxLayout;

namespace velmora {

// Where a tab shows one chart at a time. It keeps how it drew its chart and
// draws it again from the same contents when the theme turns light or dark.
class ChartArea final : public QWidget {
    Q_OBJECT
public:
    explicit ChartArea(QWidget* parent);

    // Replaces whatever the area shows with what `draw` makes; an empty
    // `draw` leaves it empty.
    void show_chart(std::function<QChart*()> draw);
    QChartView* canvas() const { return canvas_; }

protected:
    void changeEvent(QEvent* event) override;

private:
    void draw_chart();

    std::function<QChart*()> draw_;
    bool drawn_dark_ = false;
    QVBoxLayout* layout_ = nullptr;
    QChartView* canvas_ = nullptr;
};

}  // namespace velmora
