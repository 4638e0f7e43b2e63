// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QWidget>

#include <functional>
#include <optional>
#include <vector>

#include "views/chart_area.h"

#include "present/history_table.h"

class QChart;
class QChartView;
class QComboBox;
class QLabel;
class QTableView;
class QTabWidget;

namespace velmora {

class ChartArea;
class LedgerTableModel;

// The History page: what to show and over which period, the state of the
// daily archive, a chart of days, and three tables: the holdings with their
// premiums and returns, the figures per metal, and the sales.
class HistoryTab final : public QWidget {
    Q_OBJECT
public:
    // choice_changed runs when the user picks another view or period.
    HistoryTab(std::function<void()> choice_changed, QWidget* parent);

    QString view() const;
    QString period() const;
    void show_chart(std::function<QChart*()> draw, ChartArea::Readout readout = {});
    ChartArea* chart_area() const { return chart_area_; }
    void show_rows(std::vector<HistoryRow> rows, const std::string& summary);
    void show_metals(TableContents contents);
    void show_locations(TableContents contents);
    void show_sales(TableContents contents);
    void set_state(const QString& text);
    QString state() const;

    QChartView* canvas() const;
    QTableView* table() const { return table_; }
    QTableView* metals_table() const { return metals_; }
    QTableView* sales_table() const { return sales_; }
    QTabWidget* tables() const { return tables_; }
    QLabel* summary() const { return summary_; }
    const TableContents& holdings() const;
    const TableContents& metals() const;
    const TableContents& locations() const;
    const TableContents& sales() const;
    // The sales record a row of the Sales table shows; none for a total or
    // a sale that cannot be counted.
    std::optional<size_t> sale_at(int row) const;
    std::optional<size_t> selected_sale() const;

Q_SIGNALS:
    // A right click on a row of the Sales table.
    void sales_menu_requested(int row, const QPoint& global_position);

private:
    QTableView* ledger_table(const QString& name, int column_width);

    QComboBox* view_ = nullptr;
    QComboBox* period_ = nullptr;
    QLabel* state_ = nullptr;
    QLabel* summary_ = nullptr;
    ChartArea* chart_area_ = nullptr;
    QTabWidget* tables_ = nullptr;
    QTableView* table_ = nullptr;
    QTableView* metals_ = nullptr;
    QTableView* locations_ = nullptr;
    QTableView* sales_ = nullptr;
};

}  // namespace velmora
