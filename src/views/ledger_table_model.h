// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QAbstractTableModel>

#include "present/table_contents.h"

namespace velmora {

// A History table as its contents say: totals in bold, gains green and
// losses red, a sentence on each heading and notes on cells as tooltips.
class LedgerTableModel final : public QAbstractTableModel {
    Q_OBJECT
public:
    using QAbstractTableModel::QAbstractTableModel;

    void set_contents(TableContents contents);
    const TableContents& contents() const { return contents_; }

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
    Qt::Alignment alignment_of(int column) const;
    TableContents contents_;
};

}  // namespace velmora
