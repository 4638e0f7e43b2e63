// SPDX-License-Identifier: GPL-3.0-or-later
#include "views/history_tab.h"

#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QSplitter>
#include <QTableView>
#include <QVBoxLayout>

#include "views/chart_area.h"
#include "views/emoji_fonts.h"
#include "present/history_charts.h"
#include "views/history_table_model.h"
#include "views/plain_text.h"

namespace velmora {

HistoryTab::HistoryTab(std::function<void()> choice_changed, QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("history_frame"));
    auto* page = new QVBoxLayout(this);
    page->setContentsMargins(10, 10, 10, 10);

    auto* controls = new QGroupBox(QStringLiteral("History Controls"), this);
    auto* row = new QHBoxLayout(controls);
    row->setContentsMargins(10, 10, 10, 10);
    auto* view_label = plain_label(QStringLiteral("Show:"), controls);
    view_label->setFont(arial_font(10, true));
    row->addWidget(view_label);
    view_ = new QComboBox(controls);
    view_->setObjectName(QStringLiteral("history_view"));
    for (const char* view : kHistoryViews)
        view_->addItem(QString::fromLatin1(view));
    view_->setMinimumContentsLength(18);
    row->addWidget(view_);
    row->addSpacing(20);
    row->addWidget(plain_label(QStringLiteral("Period:"), controls));
    period_ = new QComboBox(controls);
    period_->setObjectName(QStringLiteral("history_period"));
    for (const char* period : kHistoryPeriods)
        period_->addItem(QString::fromLatin1(period));
    period_->setCurrentText(QStringLiteral("1 Year"));
    period_->setMinimumContentsLength(10);
    row->addWidget(period_);
    row->addSpacing(20);
    state_ = plain_label(QString(), controls);
    state_->setObjectName(QStringLiteral("history_state"));
    state_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    state_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    row->addWidget(state_, 1);
    page->addWidget(controls);

    connect(view_, &QComboBox::activated, this, [choice_changed](int) { choice_changed(); });
    connect(period_, &QComboBox::activated, this, [choice_changed](int) { choice_changed(); });

    auto* split = new QSplitter(Qt::Vertical, this);
    chart_area_ = new ChartArea(split);
    table_ = new QTableView(split);
    table_->setObjectName(QStringLiteral("history_table"));
    model_ = new HistoryTableModel(table_);
    table_->setModel(model_);
    table_->setSelectionBehavior(QAbstractItemView::SelectRows);
    table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table_->verticalHeader()->setVisible(false);
    table_->verticalHeader()->setDefaultSectionSize(22);
    table_->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
    table_->horizontalHeader()->setDefaultSectionSize(130);
    table_->setAlternatingRowColors(true);
    split->addWidget(chart_area_);
    split->addWidget(table_);
    split->setStretchFactor(0, 3);
    split->setStretchFactor(1, 2);
    split->setSizes({3000, 2000});  // shared in this ratio, whatever the window's size
    split->setChildrenCollapsible(false);
    page->addWidget(split, 1);
}

QString HistoryTab::view() const { return view_->currentText(); }
QString HistoryTab::period() const { return period_->currentText(); }
void HistoryTab::show_chart(std::function<QChart*()> draw) { chart_area_->show_chart(std::move(draw)); }
QChartView* HistoryTab::canvas() const { return chart_area_->canvas(); }
void HistoryTab::show_rows(std::vector<HistoryRow> rows) { model_->set_rows(std::move(rows)); }
void HistoryTab::set_state(const QString& text) { state_->setText(text); }
QString HistoryTab::state() const { return state_->text(); }

}  // namespace velmora
