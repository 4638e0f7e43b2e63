// SPDX-License-Identifier: GPL-3.0-or-later
#include "views/chart_renderer.h"

#include "records/money_format.h"
#include "widgets/plain_text.h"
#include "widgets/readable_colours.h"

#include <QApplication>
#include <QBrush>
#include <QChart>
#include <QDateTime>
#include <QCategoryAxis>
#include <QDateTimeAxis>
#include <QFont>
#include <QGraphicsSimpleTextItem>
#include <QLegendMarker>
#include <QLineSeries>
#include <QLocale>
#include <QPen>
#include <QPieSeries>
#include <QPieSlice>
#include <QValueAxis>

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

namespace velmora {
namespace {

QString text(const std::string& s) { return QString::fromStdString(s); }
// Qt Charts reads titles, legend names and slice labels as HTML, and their
// words can come from the data files (a metal type, an item name).
QString shown(const std::string& s) { return plain_markup(text(s)); }

// Below this share of the whole a slice is named in the legend.
constexpr double kThinSliceShare = 0.08;

// Charts follow the theme: in a dark one the chart is dark too.
bool dark_theme() { return is_dark(QApplication::palette()); }

QChart* themed_chart()
{
    auto* chart = new QChart;
    if (dark_theme())
        chart->setTheme(QChart::ChartThemeDark);
    return chart;
}

// A text kept at the centre of the plot area, whatever its size.
void centred_message(QChart* chart, const QString& message)
{
    auto* item = new QGraphicsSimpleTextItem(message, chart);
    item->setBrush(QApplication::palette().color(QPalette::WindowText));
    QFont font = item->font();
    font.setPointSize(12);
    item->setFont(font);
    auto place = [chart, item] {
        const QRectF area = chart->plotArea();
        const QRectF box = item->boundingRect();
        item->setPos(area.center().x() - box.width() / 2, area.center().y() - box.height() / 2);
    };
    QObject::connect(chart, &QChart::plotAreaChanged, chart, place);
    place();
}

QColor grid_colour()
{
    QColor c(dark_theme() ? Qt::white : Qt::black);
    c.setAlphaF(0.3);
    return c;
}

// A time axis marked on calendar days: one labelled mark per tick, standing
// on its value.
QCategoryAxis* day_axis(QChart* chart, const ChartDescription& d)
{
    auto* axis = new QCategoryAxis(chart);
    axis->setLabelsPosition(QCategoryAxis::AxisLabelsPositionOnValue);
    for (const DayTick& tick : d.day_ticks)
        axis->append(shown(tick.label), tick.time_ms);
    axis->setLabelsAngle(-30);
    axis->setGridLineColor(grid_colour());
    return axis;
}

// The line's own colour, darkened or lightened where it would not stand out
// from the plot: at least 3:1 against its background.
QColor line_colour(const std::string& colour, bool readable)
{
    const QColor given(text(colour));
    if (!readable)
        return given;
    const QColor background = dark_theme() ? QColor(0x2b, 0x2b, 0x2b) : QColor(Qt::white);
    QColor c = given;
    for (int step = 0; step < 20 && contrast_ratio(c, background) < 3.0; ++step)
        c = dark_theme() ? c.lighter(112) : c.darker(112);
    return c;
}

void add_lines(QChart* chart, const ChartDescription& d)
{
    QDateTimeAxis* date_axis = nullptr;
    QAbstractAxis* time_axis = nullptr;
    if (!d.day_ticks.empty()) {
        time_axis = day_axis(chart, d);
    } else {
        date_axis = new QDateTimeAxis(chart);
        date_axis->setFormat(text(d.time_format));
        date_axis->setLabelsAngle(-30);
        date_axis->setGridLineColor(grid_colour());
        time_axis = date_axis;
    }
    auto* value_axis = new QValueAxis(chart);
    value_axis->setTitleText(shown(d.value_axis_label));
    value_axis->setGridLineColor(grid_colour());
    chart->addAxis(time_axis, Qt::AlignBottom);
    chart->addAxis(value_axis, Qt::AlignLeft);

    double lowest = std::numeric_limits<double>::max();
    double highest = std::numeric_limits<double>::lowest();
    double first = std::numeric_limits<double>::max();
    double last = std::numeric_limits<double>::lowest();
    for (const ChartSeries& s : d.lines) {
        auto* series = new QLineSeries(chart);
        series->setName(shown(s.label));
        QPen pen(line_colour(s.colour, d.readable_lines));
        pen.setWidthF(s.width);
        if (s.dashed)
            pen.setStyle(Qt::DashLine);
        series->setPen(pen);
        series->setOpacity(s.opacity);
        if (s.marker_size > 0) {
            series->setPointsVisible(true);
            // Marker sizes are in points, as type is: 3 points are 4 pixels at 96 dpi.
            series->setMarkerSize(s.marker_size * 96.0 / 72.0);
        }
        for (const ChartPoint& p : s.points) {
            // One point that is not a number would leave the whole axis at 0 to 1.
            if (!std::isfinite(p.value) || !std::isfinite(p.time_ms))
                continue;
            series->append(p.time_ms, p.value);
            lowest = std::min(lowest, p.value);
            highest = std::max(highest, p.value);
            first = std::min(first, p.time_ms);
            last = std::max(last, p.time_ms);
        }
        chart->addSeries(series);
        series->attachAxis(time_axis);
        series->attachAxis(value_axis);
        for (QLegendMarker* marker : chart->legend()->markers(series))
            marker->setVisible(!s.label.empty());
    }
    if (first <= last) {
        // A little room around the points, as for a single point a span is needed at all.
        const double time_pad = std::max((last - first) * 0.05, 30000.0);
        const double value_pad = std::max((highest - lowest) * 0.05, std::max(1e-9, std::abs(highest) * 0.01));
        if (date_axis)
            date_axis->setRange(QDateTime::fromMSecsSinceEpoch(static_cast<qint64>(first - time_pad)),
                                QDateTime::fromMSecsSinceEpoch(static_cast<qint64>(last + time_pad)));
        else  // the axis ends at the last day shown
            static_cast<QCategoryAxis*>(time_axis)->setRange(first, std::max(last, first + 1));
        // No prices below zero: the axis does not run below it either.
        const double bottom = lowest >= 0 ? std::max(0.0, lowest - value_pad) : lowest - value_pad;
        value_axis->setRange(bottom, highest + value_pad);
        value_axis->applyNiceNumbers();  // round tick values
        const double step = (value_axis->max() - value_axis->min()) / std::max(1, value_axis->tickCount() - 1);
        if (d.value_label_prefix.empty()) {
            value_axis->setLabelFormat(text(value_label_format(step)));
        } else {
            // Localised labels group thousands; the format's text around the
            // number stays, so the labels read "NZ$25,000".
            chart->setLocale(QLocale(QLocale::English, QLocale::UnitedStates));
            chart->setLocalizeNumbers(true);
            QString prefix = shown(d.value_label_prefix);
            value_axis->setLabelFormat(prefix.replace(QLatin1Char('%'), QStringLiteral("%%")) +
                                       text(value_label_format(step)));
        }
    }
    if (d.values_hidden)
        value_axis->setLabelFormat(QString::fromUtf8(kAmountMask));
    chart->legend()->setVisible(d.legend);
}

void add_pie(QChart* chart, const ChartDescription& d)
{
    auto* pie = new QPieSeries(chart);
    // Qt counts angles clockwise from the top: 0 puts the first slice there.
    pie->setPieStartAngle(0);
    pie->setPieEndAngle(360);
    double total = 0;
    for (const PieSlice& s : d.slices)
        total += s.value;
    // Labels of thin slices would lie on top of each other: those slices are
    // named in the legend instead, the others beside the pie.
    std::vector<bool> thin;
    for (const PieSlice& s : d.slices) {
        QPieSlice* slice = pie->append(shown(s.label + " " + s.percent), s.value);
        slice->setColor(QColor(text(s.colour)));
        thin.push_back(total > 0 && s.value / total < kThinSliceShare);
        slice->setLabelVisible(!thin.back());
    }
    chart->addSeries(pie);
    const QList<QLegendMarker*> markers = chart->legend()->markers(pie);
    for (qsizetype i = 0; i < markers.size() && i < static_cast<qsizetype>(thin.size()); ++i)
        markers[i]->setVisible(thin[static_cast<size_t>(i)]);
    chart->legend()->setVisible(std::find(thin.begin(), thin.end(), true) != thin.end());
    chart->legend()->setAlignment(Qt::AlignRight);
}

}  // namespace

QChart* render_chart(const ChartDescription& d)
{
    QChart* chart = themed_chart();
    // What the chart leaves out, in smaller type under its title.
    const QString note_style = QStringLiteral("<br><span style=\"font-size:small; font-weight:normal\">");
    const QString under = d.note.empty() ? QString() : note_style + shown(d.note) + QStringLiteral("</span>");
    chart->setTitle(shown(d.title) + under);
    if (d.message) {
        chart->legend()->setVisible(false);
        centred_message(chart, text(*d.message));
        return chart;
    }
    if (!d.slices.empty())
        add_pie(chart, d);
    else if (!d.lines.empty())
        add_lines(chart, d);
    else
        chart->legend()->setVisible(false);
    return chart;
}

QChart* placeholder_chart()
{
    QChart* chart = themed_chart();
    const QColor grey = dark_theme() ? QApplication::palette().color(QPalette::Window) : QColor(QStringLiteral("#f0f0f0"));
    chart->setBackgroundBrush(grey);
    chart->setPlotAreaBackgroundBrush(grey);
    chart->setPlotAreaBackgroundVisible(true);
    chart->legend()->setVisible(false);
    centred_message(chart, QStringLiteral("Click \"Update Chart\" to generate chart"));
    return chart;
}

}  // namespace velmora
