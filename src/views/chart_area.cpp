// SPDX-License-Identifier: GPL-3.0-or-later
#include "views/chart_area.h"

#include <QApplication>
#include <QChart>
#include <QChartView>
#include <QEvent>
#include <QVBoxLayout>

#include "widgets/readable_colours.h"

namespace velmora {

ChartArea::ChartArea(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("chart_frame"));
    layout_ = new QVBoxLayout(this);
    layout_->setContentsMargins(0, 0, 0, 0);
}

void ChartArea::show_chart(std::function<QChart*()> draw)
{
    draw_ = std::move(draw);
    draw_chart();
}

void ChartArea::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::PaletteChange && draw_ && is_dark(QApplication::palette()) != drawn_dark_)
        draw_chart();
}

void ChartArea::draw_chart()
{
    delete canvas_;
    canvas_ = nullptr;
    drawn_dark_ = is_dark(QApplication::palette());
    if (!draw_)
        return;
    QChart* chart = draw_();
    canvas_ = new QChartView(chart, this);
    canvas_->setObjectName(QStringLiteral("canvas"));
    canvas_->setRenderHint(QPainter::Antialiasing);
    layout_->addWidget(canvas_);
}

}  // namespace velmora
