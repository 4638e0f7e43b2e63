// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QWidget>

#include <functional>
#include <optional>

#include "present/chart_readout.h"
#include "views/short_chart.h"

class QChart;
class QChartView;
class QGraphicsLineItem;
class QGraphicsRectItem;
class QGraphicsSimpleTextItem;
class QVBoxLayout;

namespace velmora {

// Where a tab shows one chart at a time. It keeps how it drew its chart and
// draws it again from the same contents when the theme turns light or dark.
class ChartArea final : public QWidget {
    Q_OBJECT
public:
    explicit ChartArea(QWidget* parent);

    // What pointing at the plot reads at a time on its axis (milliseconds).
    using Readout = std::function<std::optional<ChartReadout>(double)>;

    // Replaces whatever the area shows with what `draw` makes; an empty
    // `draw` leaves it empty. With a readout, pointing at the plot shows a
    // vertical line and a box with the day and each series' value there.
    void show_chart(std::function<QChart*()> draw, Readout readout = {});
    QChartView* canvas() const { return canvas_; }
    // The readout's text while it shows; empty when it does not.
    QString readout_text() const;

protected:
    void changeEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void draw_chart();
    void point_at(const QPointF& position);
    void hide_readout();
    void fit_chart();

    std::function<QChart*()> draw_;
    bool drawn_dark_ = false;
    QVBoxLayout* layout_ = nullptr;
    QChartView* canvas_ = nullptr;
    ChartRoom room_;  // how the chart shown was drawn
    bool drawn_short_ = false;
    Readout readout_;
    QWidget* readout_viewport_ = nullptr;  // the canvas's, while a readout is drawn
    QGraphicsLineItem* readout_line_ = nullptr;
    QGraphicsRectItem* readout_box_ = nullptr;
    QGraphicsSimpleTextItem* readout_label_ = nullptr;
};

}  // namespace velmora
