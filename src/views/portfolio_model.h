// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QAbstractTableModel>

#include "views/portfolio_contents.h"

namespace velmora {

// The collection table's rows, rebuilt whole at every refresh. Texts are
// turned into QStrings only when a view asks for them, so a refresh of a
// large collection costs no more than the rows on screen.
class PortfolioModel final : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit PortfolioModel(QObject* parent = nullptr);

    void set_rows(std::vector<PortfolioRow> rows);
    void set_symbol(const std::string& symbol) { symbol_ = symbol; }
    const PortfolioRow& row_at(int row) const { return rows_[static_cast<size_t>(row)]; }

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
    std::vector<PortfolioRow> rows_;
    std::string symbol_ = "$";
};

}  // namespace velmora
