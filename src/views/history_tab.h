// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QWidget>

#include <functional>
#include <vector>

#include "present/history_table.h"

class QChart;
class QChartView;
class QComboBox;
class QLabel;
class QTableView;

namespace velmora {

class ChartArea;
class HistoryTableModel;

// The History page: what to show and over which period, the state of the
// daily archive, a chart of days, and the table of holdings with their
// premiums and returns.
class HistoryTab final : public QWidget {
    Q_OBJECT
public:
    // choice_changed runs when the user picks another view or period.
    HistoryTab(std::function<void()> choice_changed, QWidget* parent);

    QString view() const;
    QString period() const;
    void show_chart(std::function<QChart*()> draw);
    void show_rows(std::vector<HistoryRow> rows);
    void set_state(const QString& text);
    QString state() const;

    QChartView* canvas() const;
    QTableView* table() const { return table_; }
    const HistoryTableModel& model() const { return *model_; }

private:
    QComboBox* view_ = nullptr;
    QComboBox* period_ = nullptr;
    QLabel* state_ = nullptr;
    ChartArea* chart_area_ = nullptr;
    QTableView* table_ = nullptr;
    HistoryTableModel* model_ = nullptr;
};

}  // namespace velmora
