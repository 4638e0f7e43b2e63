// SPDX-License-Identifier: GPL-3.0-or-later
#include "views/charts_tab.h"

#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "views/chart_area.h"
#include "present/chart_contents.h"
#include "widgets/emoji_fonts.h"
#include "widgets/plain_text.h"

namespace velmora {

// Builds a page with a row of choices above one chart area and leaves the making of charts to
// whoever supplies the callback. Both selectors and the button run that same callback, which gets
// no arguments, so the choices have to be read back through chart_type() and time_period(). The
// result comes in through show_chart(), which hands it on to the chart area. The callback must
// hold a function, as calling an empty std::function throws.
ChartsTab::ChartsTab(std::function<void()> update_chart, QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("charts_frame"));
    auto* page = new QVBoxLayout(this);
    page->setContentsMargins(10, 10, 10, 10);

    auto* controls = new QGroupBox(QStringLiteral("Chart Controls"), this);
    auto* row = new QHBoxLayout(controls);
    row->setContentsMargins(10, 10, 10, 10);
    auto* kind_label = plain_label(QStringLiteral("Chart Type:"), controls);
    kind_label->setFont(arial_font(10, true));
    row->addWidget(kind_label);
    chart_type_ = new QComboBox(controls);
    chart_type_->setObjectName(QStringLiteral("chart_type"));
    for (const char* kind : kChartKinds)
        chart_type_->addItem(QString::fromLatin1(kind));
    chart_type_->setMinimumContentsLength(20);
    row->addWidget(chart_type_);
    auto* update = new QPushButton(QStringLiteral("🔄 Update Chart"), controls);
    update->setObjectName(QStringLiteral("update_chart_button"));
    row->addSpacing(10);
    row->addWidget(update);
    row->addSpacing(20);
    row->addWidget(plain_label(QStringLiteral("Time Period:"), controls));
    time_period_ = new QComboBox(controls);
    time_period_->setObjectName(QStringLiteral("time_period"));
    for (const char* period : kChartPeriods)
        time_period_->addItem(QString::fromLatin1(period));
    // The text has to match an entry added above: a list that cannot be edited ignores an unknown
    // text and would stay on its first entry.
    time_period_->setCurrentText(QStringLiteral("30 Days"));
    time_period_->setMinimumContentsLength(10);
    row->addWidget(time_period_);
    row->addStretch(1);
    page->addWidget(controls);

    // Choosing an entry redraws, also when it is the entry already shown.
    connect(chart_type_, &QComboBox::activated, this, [update_chart](int) { update_chart(); });
    // activated comes from the user's choice alone, so setting the current entry from code does
    // not draw a chart.
    connect(time_period_, &QComboBox::activated, this, [update_chart](int) { update_chart(); });
    connect(update, &QPushButton::clicked, this, [update_chart] { update_chart(); });

    // The only part of the page with a stretch factor, so it takes the height the controls leave.
    chart_area_ = new ChartArea(this);
    page->addWidget(chart_area_, 1);
}

QString ChartsTab::chart_type() const { return chart_type_->currentText(); }
QString ChartsTab::time_period() const { return time_period_->currentText(); }

void ChartsTab::show_chart(std::function<QChart*()> draw, ChartArea::Readout readout)
{
    chart_area_->show_chart(std::move(draw), std::move(readout));
}
QChartView* ChartsTab::canvas() const { return chart_area_->canvas(); }

}  // namespace velmora
