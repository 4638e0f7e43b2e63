// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QWidget>

#include <functional>

#include "views/chart_area.h"

class QChart;
class QChartView;
class QComboBox;

namespace velmora {

class ChartArea;

// The Charts page: chart kind and period selectors, the update button and
// the chart area, which shows one chart at a time.
class ChartsTab final : public QWidget {
    Q_OBJECT
public:
    ChartsTab(std::function<void()> update_chart, QWidget* parent);

    QString chart_type() const;
    QString time_period() const;
    // Replaces whatever the chart area shows with what `draw` makes; an empty
    // `draw` leaves it empty. The chart is drawn again from the same contents
    // when the theme turns light or dark.
    void show_chart(std::function<QChart*()> draw, ChartArea::Readout readout = {});
    ChartArea* chart_area() const { return chart_area_; }
    QChartView* canvas() const;

private:
    QComboBox* chart_type_ = nullptr;
    QComboBox* time_period_ = nullptr;
    ChartArea* chart_area_ = nullptr;
};

}  // namespace velmora
