// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QMargins>

#include <vector>

class QChart;

namespace velmora {

// Below this height (logical pixels) a chart is drawn short.
inline constexpr int kShortChartHeight = 240;

// How a chart is drawn when it has room, kept to go back to.
struct ChartRoom {
    QMargins margins;
    QMargins layout_margins;
    Qt::Alignment legend;
    std::vector<int> value_ticks;  // of each vertical value axis, in order
    std::vector<int> time_angles;  // of each horizontal axis's labels, in order
};
ChartRoom room_of(const QChart& chart);

// A short chart (a small screen, a scale factor of 2) keeps its axes' labels
// whole: narrow margins, the legend beside the plot, half the value marks
// (so that they stay on round numbers), the time labels level instead of
// slanted. With room, as it was drawn.
void fit_to_height(QChart& chart, const ChartRoom& room, bool short_chart);

}  // namespace velmora
