// SPDX-License-Identifier: GPL-3.0-or-later
#include "views/ledger_table_model.h"

#include <QApplication>
#include <QColor>
#include <QFont>
#include <QPalette>

#include "widgets/plain_text.h"
#include "widgets/readable_colours.h"

namespace velmora {
namespace {

// Read-only table model whose columns, cells, tooltips and tones all come from one TableContents
// value, so a single class can serve tables of different shapes. set_contents replaces that value
// and resets the views, which then read it through data and headerData. The lists inside it may be
// shorter than the table is wide: at returns null for an index outside a list, and the callers
// turn that into an empty cell or no tooltip.
template <typename T>
const T* at(const std::vector<T>& list, int index)
{
    return index >= 0 && static_cast<size_t>(index) < list.size() ? &list[static_cast<size_t>(index)] : nullptr;
}

}  // namespace

// Names read from the left, money and percentages down their last digits.
Qt::Alignment LedgerTableModel::alignment_of(int column) const
{
    // With name_columns at 2, columns 0 and 1 are set left and column 2 onwards right.
    return static_cast<size_t>(column) < contents_.name_columns ? Qt::AlignLeft | Qt::AlignVCenter
                                                                : Qt::AlignRight | Qt::AlignVCenter;
}

void LedgerTableModel::set_contents(TableContents contents)
{
    // The column list may change along with the rows, so the full reset covers both.
    beginResetModel();
    contents_ = std::move(contents);
    endResetModel();
}

int LedgerTableModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(contents_.rows.size());
}

int LedgerTableModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(contents_.columns.size());
}

QVariant LedgerTableModel::data(const QModelIndex& index, int role) const
{
    const TableRow* row = index.isValid() ? at(contents_.rows, index.row()) : nullptr;
    if (!row)
        return {};
    switch (role) {
    case Qt::DisplayRole: {
        const std::string* cell = at(row->cells, index.column());
        return cell ? QString::fromStdString(*cell) : QString();
    }
    case Qt::ToolTipRole: {
        const std::string* note = at(row->notes, index.column());
        // An empty note counts as no note, so no tooltip appears for it.
        return note && !note->empty() ? plain_tooltip(QString::fromStdString(*note)) : QVariant();
    }
    case Qt::TextAlignmentRole:
        return QVariant(alignment_of(index.column()));
    case Qt::FontRole: {
        if (!row->total)
            return {};
        QFont bold = QApplication::font();
        bold.setBold(true);
        return bold;
    }
    case Qt::ForegroundRole: {
        // Muted comes before tone: a muted row is drawn in the disabled text colour even in cells
        // that carry a gain or loss.
        if (row->muted)
            return QApplication::palette().color(QPalette::Disabled, QPalette::Text);
        const size_t column = static_cast<size_t>(index.column());
        // Tones may stop before the last column; the cells beyond count as 0, which leaves the
        // default colour. Below 0 is red, above 0 green.
        const signed char tone = column < row->tones.size() ? row->tones[column] : 0;
        if (tone == 0)
            return {};
        return readable_on(tone < 0 ? QColor(0xB2, 0x22, 0x22) : QColor(0x00, 0x80, 0x00),
                           QApplication::palette().color(QPalette::Base));
    }
    default:
        return {};
    }
}

QVariant LedgerTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || section < 0 || section >= columnCount())
        return {};
    switch (role) {
    case Qt::TextAlignmentRole: return QVariant(alignment_of(section));
    // The range check above guarantees that at finds the heading, so its result can be
    // dereferenced.
    case Qt::DisplayRole: return QString::fromStdString(*at(contents_.columns, section));
    case Qt::ToolTipRole: {
        const std::string* tip = at(contents_.tips, section);
        return tip ? plain_tooltip(QString::fromStdString(*tip)) : QVariant();
    }
    default: return {};
    }
}

}  // namespace velmora
