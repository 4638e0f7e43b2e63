// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QAbstractTableModel>

#include "collection/command.h"
#include "present/portfolio_contents.h"

namespace velmora {

// The collection table's rows. A cell's text is made from its record when a
// view asks for it, so a refresh of a large collection costs no more than
// the rows on screen. The records are the collection's own: every change of
// them is followed by set_rows before the event loop runs again. A refresh that keeps the same items in the same order
// (every price cycle) changes the values in place, so the view keeps its
// selection, current row, scroll position and a drag in progress.
class PortfolioModel final : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit PortfolioModel(QObject* parent = nullptr);

    // Returns true when the rows were replaced as a whole (items added,
    // removed or moved), false when only their values changed.
    bool set_rows(std::vector<PortfolioRow> rows, const RecordList& items, const MoneyFormat& money);
    // Records removed or inserted at one place, or one replaced: only those
    // rows change, and the ID cells of those the holdings' renumbering moved.
    // The view keeps its selection and scroll position on the rows that stay.
    void change_rows(const RowSpan& span, std::vector<PortfolioRow> inserted, const RecordList& items);
    // New prices: values, gains and their texts change, nothing else.
    void revalue(const MetalPrices& prices);
    const PortfolioRow& row_at(int row) const { return rows_[static_cast<size_t>(row)]; }
    // The text of a cell as shown; empty past the records' end.
    std::string cell_text(int row, int column) const;
    const std::vector<PortfolioRow>& rows() const { return rows_; }

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

    static Qt::Alignment alignment_of(int column);

private:
    std::vector<PortfolioRow> rows_;
    const RecordList* items_ = nullptr;
    MoneyFormat money_;
};

}  // namespace velmora
