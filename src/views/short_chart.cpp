// SPDX-License-Identifier: GPL-3.0-or-later
#include "views/short_chart.h"

#include <QChart>
#include <QGraphicsLayout>
#include <QLegend>
#include <QValueAxis>

namespace velmora {

namespace {

// The vertical axes of plain values (a day axis is a value axis too, but horizontal).
std::vector<QValueAxis*> value_axes(const QChart& chart)
{
    // Vertical axes of another type, such as logarithmic or category axes, are passed over; the
    // type check is what makes the static_cast valid.
    std::vector<QValueAxis*> axes;
    for (QAbstractAxis* axis : chart.axes(Qt::Vertical))
        if (axis->type() == QAbstractAxis::AxisTypeValue)
            axes.push_back(static_cast<QValueAxis*>(axis));
    return axes;
}

// Every other mark where the marks divide evenly, else the two ends.
int short_ticks(int ticks)
{
    // There is one tick more than there are intervals. 9 ticks make 8 intervals and become 5
    // ticks; 6 ticks make 5 intervals, which do not halve, and become 2; 3 or fewer stay as they
    // are.
    const int intervals = ticks - 1;
    if (intervals <= 2)
        return ticks;
    return intervals % 2 == 0 ? intervals / 2 + 1 : 2;
}

}  // namespace

// Call this while the chart is drawn with room: taken from a short chart, it would keep the short
// values as the ones to go back to.
ChartRoom room_of(const QChart& chart)
{
    ChartRoom room;
    room.margins = chart.margins();
    if (chart.layout())
        room.layout_margins = [&] {
            qreal left = 0, top = 0, right = 0, bottom = 0;
            chart.layout()->getContentsMargins(&left, &top, &right, &bottom);
            return QMargins(qRound(left), qRound(top), qRound(right), qRound(bottom));
        }();
    room.legend = chart.legend()->alignment();
    for (const QValueAxis* axis : value_axes(chart))
        room.value_ticks.push_back(axis->tickCount());
    for (const QAbstractAxis* axis : chart.axes(Qt::Horizontal))
        room.time_angles.push_back(axis->labelsAngle());
    return room;
}

void fit_to_height(QChart& chart, const ChartRoom& room, bool short_chart)
{
    chart.setMargins(short_chart ? QMargins(4, 4, 4, 4) : room.margins);
    if (chart.layout()) {
        const QMargins m = short_chart ? QMargins() : room.layout_margins;
        chart.layout()->setContentsMargins(m.left(), m.top(), m.right(), m.bottom());
    }
    chart.legend()->setAlignment(short_chart ? Qt::AlignRight : room.legend);
    const std::vector<QValueAxis*> axes = value_axes(chart);
    // The counts come from room, not from the axis, so repeated calls give the same result: 9
    // ticks become 5 each time and are not halved again to 3. An axis with no count in room is
    // left alone.
    for (size_t a = 0; a < axes.size() && a < room.value_ticks.size(); ++a)
        axes[a]->setTickCount(short_chart ? short_ticks(room.value_ticks[a]) : room.value_ticks[a]);
    const QList<QAbstractAxis*> times = chart.axes(Qt::Horizontal);
    for (qsizetype a = 0; a < times.size() && a < static_cast<qsizetype>(room.time_angles.size()); ++a)
        times[a]->setLabelsAngle(short_chart ? 0 : room.time_angles[static_cast<size_t>(a)]);
}

}  // namespace velmora
