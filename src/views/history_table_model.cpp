// SPDX-License-Identifier: GPL-3.0-or-later
#include "views/history_table_model.h"

#include <QApplication>
#include <QColor>
#include <QFont>
#include <QPalette>

#include "views/readable_colours.h"

namespace velmora {
namespace {

// Read-only table model for the History page that paints rows prepared elsewhere. set_rows takes
// ownership of a whole new list and resets the attached views, which then ask rowCount,
// columnCount, data and headerData for what they draw. Nothing is calculated here: a row's kind
// and its loss and unknown flags decide font and colour, and one alignment rule serves both
// headings and cells.
constexpr int kGainColumn = 4;

// Names read from the left, money and percentages down their last digits.
Qt::Alignment alignment_of(int column)
{
    return column < 2 ? Qt::AlignLeft | Qt::AlignVCenter : Qt::AlignRight | Qt::AlignVCenter;
}

}  // namespace

void HistoryTableModel::set_rows(std::vector<HistoryRow> rows)
{
    beginResetModel();
    // The swap sits between the two reset calls so that no view reads old indexes against the new
    // rows.
    rows_ = std::move(rows);
    endResetModel();
}

int HistoryTableModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(rows_.size());
}

int HistoryTableModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(kHistoryColumns.size());
}

QVariant HistoryTableModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= rowCount())
        return {};
    const HistoryRow& row = rows_[static_cast<size_t>(index.row())];
    switch (role) {
    case Qt::DisplayRole:
        return QString::fromStdString(row.cells[static_cast<size_t>(index.column())]);
    case Qt::TextAlignmentRole:
        return QVariant(alignment_of(index.column()));
    case Qt::FontRole: {
        // Every kind other than Holding is shown in bold.
        if (row.kind == HistoryRow::Kind::Holding)
            return {};
        QFont bold = QApplication::font();
        bold.setBold(true);
        return bold;
    }
    case Qt::ForegroundRole:
        // A gain that is not known keeps the view's own text colour, since loss alone would paint
        // it red or green.
        if (index.column() != kGainColumn || row.unknown)
            return {};
        return readable_on(row.loss ? QColor(0xB2, 0x22, 0x22) : QColor(0x00, 0x80, 0x00),
                           QApplication::palette().color(QPalette::Base));
    default:
        return {};
    }
}

QVariant HistoryTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || section < 0 || section >= columnCount())
        return {};
    if (role == Qt::TextAlignmentRole)
        return QVariant(alignment_of(section));
    if (role == Qt::DisplayRole)
        return QString::fromLatin1(kHistoryColumns[static_cast<size_t>(section)]);
    return {};
}

}  // namespace velmora
