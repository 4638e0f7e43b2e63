// SPDX-License-Identifier: GPL-3.0-or-later
#include "views/chart_area.h"

#include <QApplication>
#include <QChart>
#include <QChartView>
#include <QEvent>
#include <QGraphicsLineItem>
#include <QGraphicsRectItem>
#include <QGraphicsSimpleTextItem>
#include <QMouseEvent>
#include <QPen>
#include <QVBoxLayout>

#include <algorithm>
#include <utility>

#include "widgets/readable_colours.h"

namespace velmora {

// Holds one chart view at a time and rebuilds it from a stored drawing function. show_chart stores
// that function and the optional readout, then draw_chart replaces the old view; a switch between
// light and dark runs draw_chart again. A resize only refits the existing chart. With a readout
// set, mouse events on the view's viewport pass through eventFilter to point_at or hide_readout,
// which move, show and hide items that live inside the chart.
ChartArea::ChartArea(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("chart_frame"));
    // A chart smaller than this reads as nothing; a chart's own minimum (its
    // legend, titles and labels) would make the window taller than a small screen.
    setMinimumHeight(120);
    layout_ = new QVBoxLayout(this);
    layout_->setContentsMargins(0, 0, 0, 0);
}

void ChartArea::show_chart(std::function<QChart*()> draw, Readout readout)
{
    // Both functions are kept and called again later, so whatever they capture must outlive this
    // call.
    draw_ = std::move(draw);
    readout_ = std::move(readout);
    draw_chart();
}

void ChartArea::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    // Palette changes that stay within light or within dark do not rebuild the chart.
    if (event->type() == QEvent::PaletteChange && draw_ && is_dark(QApplication::palette()) != drawn_dark_)
        draw_chart();
}

void ChartArea::draw_chart()
{
    // The old view's viewport must not reach the filter while the view is
    // being taken apart.
    if (readout_viewport_)
        readout_viewport_->removeEventFilter(this);
    readout_viewport_ = nullptr;
    // canvas_ becomes null before the view is destroyed, so an event that arrives meanwhile finds
    // no view. The chart and its readout items go with the view.
    delete std::exchange(canvas_, nullptr);
    drawn_dark_ = is_dark(QApplication::palette());
    if (!draw_)
        return;
    QChart* chart = draw_();
    canvas_ = new QChartView(chart, this);
    canvas_->setObjectName(QStringLiteral("canvas"));
    canvas_->setRenderHint(QPainter::Antialiasing);
    layout_->addWidget(canvas_);
    // The room must be taken from the fresh chart before fit_chart alters it. Clearing
    // drawn_short_ marks the new chart as full size, so fit_chart acts only if the area is short.
    room_ = room_of(*chart);
    drawn_short_ = false;
    fit_chart();
    readout_line_ = nullptr;
    readout_box_ = nullptr;
    readout_label_ = nullptr;
    if (!readout_)
        return;
    const QColor ink = QApplication::palette().color(QPalette::WindowText);
    readout_line_ = new QGraphicsLineItem(chart);
    readout_line_->setPen(QPen(ink, 1, Qt::DashLine));
    readout_box_ = new QGraphicsRectItem(chart);
    readout_box_->setBrush(QApplication::palette().color(QPalette::ToolTipBase));
    readout_box_->setPen(QPen(ink, 1));
    // As a child of the box, the label moves, shows and hides with it.
    readout_label_ = new QGraphicsSimpleTextItem(readout_box_);
    readout_label_->setBrush(QApplication::palette().color(QPalette::ToolTipText));
    for (QGraphicsItem* item : {static_cast<QGraphicsItem*>(readout_line_), static_cast<QGraphicsItem*>(readout_box_)}) {
        item->setZValue(10);
        item->hide();
    }
    // Without tracking, Qt reports mouse moves only while a button is held.
    canvas_->setMouseTracking(true);
    canvas_->viewport()->setMouseTracking(true);
    readout_viewport_ = canvas_->viewport();
    readout_viewport_->installEventFilter(this);
}

void ChartArea::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    fit_chart();
}

void ChartArea::fit_chart()
{
    const bool short_chart = height() < kShortChartHeight;
    // Refits only when the height crosses kShortChartHeight, not at every resize step.
    if (!canvas_ || short_chart == drawn_short_)
        return;
    drawn_short_ = short_chart;
    fit_to_height(*canvas_->chart(), room_, short_chart);
}

bool ChartArea::eventFilter(QObject* watched, QEvent* event)
{
    if (canvas_ && readout_viewport_ && watched == readout_viewport_) {
        if (event->type() == QEvent::MouseMove)
            point_at(static_cast<QMouseEvent*>(event)->position());
        else if (event->type() == QEvent::Leave)
            hide_readout();
    }
    return QWidget::eventFilter(watched, event);
}

void ChartArea::point_at(const QPointF& position)
{
    QChart* chart = canvas_->chart();
    // Viewport pixels become scene and then chart coordinates, which plotArea uses. The first
    // series supplies the axes for turning them into a time, hence the check for an empty list.
    const QPointF at = chart->mapFromScene(canvas_->mapToScene(position.toPoint()));
    const QRectF plot = chart->plotArea();
    const auto found = plot.contains(at) && !chart->series().isEmpty()
                           ? readout_(chart->mapToValue(at, chart->series().first()).x())
                           : std::nullopt;
    if (!found)
        return hide_readout();
    // The line stands at the time the readout found, not under the pointer. Only x is used, so the
    // 0 is arbitrary.
    const double x = chart->mapToPosition(QPointF(found->time_ms, 0), chart->series().first()).x();
    readout_line_->setLine(x, plot.top(), x, plot.bottom());
    QString text = QString::fromStdString(found->heading);
    for (const std::string& line : found->lines)
        text += QLatin1Char('\n') + QString::fromStdString(line);
    readout_label_->setText(text);
    // A text of 100 by 30 gets a box of 112 by 38; the label's offset of 6 and 4 centres it.
    const QRectF text_box = readout_label_->boundingRect().adjusted(-6, -4, 6, 4);
    readout_label_->setPos(6, 4);
    // Beside the pointer, on the side with room.
    double left = at.x() + 14;
    // With the pointer at 500, a box 112 wide and the plot ending at 600, 514 + 112 is too far, so
    // the box starts at 374.
    if (left + text_box.width() > plot.right())
        left = at.x() - 14 - text_box.width();
    // std::clamp needs its lower bound not above its upper one; the inner max ensures that when
    // the box is taller than the plot, and the box then starts at the plot's top.
    const double top = std::clamp(at.y() - text_box.height() / 2, plot.top(), std::max(plot.top(), plot.bottom() - text_box.height()));
    readout_box_->setRect(0, 0, text_box.width(), text_box.height());
    readout_box_->setPos(left, top);
    readout_line_->show();
    readout_box_->show();
}

void ChartArea::hide_readout()
{
    if (readout_line_)
        readout_line_->hide();
    if (readout_box_)
        readout_box_->hide();
}

QString ChartArea::readout_text() const
{
    return readout_box_ && readout_box_->isVisible() ? readout_label_->text() : QString();
}

}  // namespace velmora
