// SPDX-License-Identifier: GPL-3.0-or-later
#include "views/charts_tab.h"

#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "views/chart_area.h"
#include "views/flow_layout.h"
#include "present/chart_contents.h"
#include "widgets/emoji_fonts.h"
#include "widgets/plain_text.h"

namespace velmora {

// Builds the chart page: two choice boxes and a button above a ChartArea. The tab draws nothing by
// itself: a choice or a click calls update_chart, whose owner can read chart_type and time_period
// and hand a drawing function to show_chart. The constructor does not call update_chart, so the
// area stays empty until show_chart is first called. Each widget has a parent, so Qt frees them
// with the tab.
ChartsTab::ChartsTab(std::function<void()> update_chart, QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("charts_frame"));
    auto* page = new QVBoxLayout(this);
    page->setContentsMargins(10, 10, 10, 10);

    auto* controls = new QGroupBox(QStringLiteral("Chart Controls"), this);
    auto* box = new QHBoxLayout(controls);
    box->setContentsMargins(10, 10, 10, 10);
    // The kind with its button, then the period: on a narrow window the
    // period goes to a second line instead of widening the window.
    auto* lines = new QWidget(controls);
    auto* flow = new FlowLayout(lines, 20, Qt::AlignLeft);
    box->addWidget(lines, 1);

    auto* kind = new QWidget(lines);
    auto* row = new QHBoxLayout(kind);
    row->setContentsMargins(0, 0, 0, 0);
    auto* kind_label = plain_label(QStringLiteral("Chart Type:"), kind);
    kind_label->setFont(arial_font(10, true));
    row->addWidget(kind_label);
    chart_type_ = new QComboBox(kind);
    chart_type_->setObjectName(QStringLiteral("chart_type"));
    for (const char* kind_name : kChartKinds)
        chart_type_->addItem(QString::fromLatin1(kind_name));
    // Reserves width for about 20 characters, even if the entries are shorter.
    chart_type_->setMinimumContentsLength(20);
    row->addWidget(chart_type_);
    auto* update = new QPushButton(QStringLiteral("🔄 Update Chart"), kind);
    update->setObjectName(QStringLiteral("update_chart_button"));
    row->addSpacing(10);
    row->addWidget(update);
    flow->addWidget(kind);

    auto* period = new QWidget(lines);
    auto* period_row = new QHBoxLayout(period);
    period_row->setContentsMargins(0, 0, 0, 0);
    period_row->addWidget(plain_label(QStringLiteral("Time Period:"), period));
    time_period_ = new QComboBox(period);
    time_period_->setObjectName(QStringLiteral("time_period"));
    for (const char* period_name : kChartPeriods)
        time_period_->addItem(QString::fromLatin1(period_name));
    // Selects by exact text: if no entry in kChartPeriods reads "30 Days", the first one stays
    // selected.
    time_period_->setCurrentText(QStringLiteral("30 Days"));
    time_period_->setMinimumContentsLength(10);
    period_row->addWidget(time_period_);
    flow->addWidget(period);
    page->addWidget(controls);

    // Choosing an entry redraws, also when it is the entry already shown.
    connect(chart_type_, &QComboBox::activated, this, [update_chart](int) { update_chart(); });
    // activated fires only on a user's choice, so selecting an entry from code does not redraw.
    connect(time_period_, &QComboBox::activated, this, [update_chart](int) { update_chart(); });
    connect(update, &QPushButton::clicked, this, [update_chart] { update_chart(); });

    chart_area_ = new ChartArea(this);
    // The stretch of 1 gives the chart the height the controls leave over.
    page->addWidget(chart_area_, 1);
}

QString ChartsTab::chart_type() const { return chart_type_->currentText(); }
QString ChartsTab::time_period() const { return time_period_->currentText(); }

// The area keeps both functions and may run draw again after a theme change, without update_chart
// being called.
void ChartsTab::show_chart(std::function<QChart*()> draw, ChartArea::Readout readout)
{
    chart_area_->show_chart(std::move(draw), std::move(readout));
}
// Null until a chart is shown. Each redraw deletes the view and makes another, so callers should
// ask again rather than keep the pointer.
QChartView* ChartsTab::canvas() const { return chart_area_->canvas(); }

}  // namespace velmora
