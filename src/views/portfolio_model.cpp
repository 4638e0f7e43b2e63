// SPDX-License-Identifier: GPL-3.0-or-later
#include "views/portfolio_model.h"

#include "present/grading_lines.h"
#include "records/item_record.h"
#include "files/local_time.h"

#include <QApplication>
#include <QColor>

#include "widgets/plain_text.h"
#include "widgets/readable_colours.h"

#include <algorithm>

namespace velmora {

// Table model of the collection that holds one prepared PortfolioRow per record and a pointer to
// the caller's record list, and pairs the two by position. set_rows replaces or refreshes
// everything, change_rows edits one place and revalue applies new prices, each sending the view
// the smallest notice that fits. Cell texts are built on request by cell_text from record, row and
// money format together. The record list must outlive the model's use of it, and rows and records
// must be brought back into step after each change.
PortfolioModel::PortfolioModel(QObject* parent) : QAbstractTableModel(parent) {}

bool PortfolioModel::set_rows(std::vector<PortfolioRow> rows, const RecordList& items, const MoneyFormat& money)
{
    items_ = &items;
    // Compared before money_ is overwritten. The headings are built from the money format, so a
    // new symbol must make the view fetch them again.
    const bool new_symbol = money.symbol() != money_.symbol();
    money_ = money;
    if (new_symbol)
        Q_EMIT headerDataChanged(Qt::Horizontal, 0, PortfolioColumnCount - 1);
    // Identities must match one by one in the same order: A, B, C against A, C, B counts as
    // different and resets the model. Two empty lists count as the same.
    const bool same_items = rows.size() == rows_.size() &&
                            std::equal(rows.begin(), rows.end(), rows_.begin(), [](const auto& a, const auto& b) {
                                return a.identity == b.identity;
                            });
    if (!same_items) {
        beginResetModel();
        rows_ = std::move(rows);
        endResetModel();
        return true;
    }
    // Same rows, new values. A layout change, unlike dataChanged over every
    // row, costs the view nothing per row that is not on screen, and the
    // persistent indexes of the selection stay where they are.
    Q_EMIT layoutAboutToBeChanged({}, QAbstractItemModel::NoLayoutChangeHint);
    rows_ = std::move(rows);
    Q_EMIT layoutChanged({}, QAbstractItemModel::NoLayoutChangeHint);
    return false;
}

void PortfolioModel::change_rows(const RowSpan& span, std::vector<PortfolioRow> inserted, const RecordList& items)
{
    items_ = &items;
    // Works from rows_.begin() afresh on each call, because the erase and insert below invalidate
    // iterators taken earlier.
    const auto at = [this](size_t row) { return rows_.begin() + static_cast<std::ptrdiff_t>(row); };
    const int first = static_cast<int>(span.first);
    // Equal counts overwrite in place, so no row moves and no later ID changes. One row replaced
    // at 4 reports rows 4 to 4 + 1 - 1 = 4.
    if (span.removed == span.inserted) {
        std::move(inserted.begin(), inserted.end(), at(span.first));
        if (span.inserted > 0)
            Q_EMIT dataChanged(index(first, 0),
                               index(first + static_cast<int>(span.inserted) - 1, PortfolioColumnCount - 1));
        return;
    }
    // Removal goes first and insertion then uses the same start. With first 5, removed 2 and
    // inserted 3, rows 5 to 6 go, rows 5 to 7 come, and renumbering starts at 8.
    if (span.removed > 0) {
        beginRemoveRows({}, first, first + static_cast<int>(span.removed) - 1);
        rows_.erase(at(span.first), at(span.first + span.removed));
        endRemoveRows();
    }
    if (span.inserted > 0) {
        beginInsertRows({}, first, first + static_cast<int>(span.inserted) - 1);
        rows_.insert(at(span.first), std::make_move_iterator(inserted.begin()), std::make_move_iterator(inserted.end()));
        endInsertRows();
    }
    // Every record after the change may have a new id.
    const size_t renumbered = span.first + span.inserted;
    // Items must already be in its new state here, as the rows after the change take their
    // identities from it.
    renew_identities(rows_, items, renumbered);
    if (renumbered < rows_.size())
        Q_EMIT dataChanged(index(static_cast<int>(renumbered), ColumnId),
                           index(static_cast<int>(rows_.size()) - 1, ColumnId));
}

void PortfolioModel::revalue(const MetalPrices& prices)
{
    Q_EMIT layoutAboutToBeChanged({}, QAbstractItemModel::NoLayoutChangeHint);
    // Prices do not reorder rows, so the view's persistent indexes stay valid between the two
    // signals without being remapped.
    revalue_rows(rows_, prices);
    Q_EMIT layoutChanged({}, QAbstractItemModel::NoLayoutChangeHint);
}

int PortfolioModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(rows_.size());
}

int PortfolioModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : PortfolioColumnCount;
}

QVariant PortfolioModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= rowCount())
        return {};
    const PortfolioRow& row = rows_[static_cast<size_t>(index.row())];
    switch (role) {
    case Qt::DisplayRole:
        return QString::fromStdString(cell_text(index.row(), index.column()));
    case Qt::ToolTipRole:
        // The pointer is null until rows are first set, and the records can be fewer than the rows
        // while a change is under way.
        if (!items_ || static_cast<size_t>(index.row()) >= items_->size())
            return {};
        // A complete row has tooltips on two columns: the market note on Current and the date and
        // grading lines on Name. An incomplete row explains its problem on every column.
        if (!row.incomplete) {
            if (index.column() == ColumnCurrent && row.at_market)
                return plain_tooltip(QString::fromUtf8(kAtMarketNote));
            if (index.column() != ColumnName)
                return {};
            const JsonValue& item = (*items_)[static_cast<size_t>(index.row())];
            std::string tip = grading_tooltip(item, money_, local_today());
            // A problem with the purchase date comes first, set apart by a blank line from any
            // grading text.
            if (const auto problem = stored_purchase_date_problem(item))
                tip = *problem + (tip.empty() ? "" : "\n\n" + tip);
            return tip.empty() ? QVariant() : QVariant(plain_tooltip(QString::fromStdString(tip)));
        }
        return plain_tooltip(QString::fromStdString(incomplete_problem((*items_)[static_cast<size_t>(index.row())])));
    case Qt::TextAlignmentRole:
        return QVariant(alignment_of(index.column()));
    case Qt::ForegroundRole: {
        // Gains green and losses red, readable in every theme.
        const QColor background = QApplication::palette().color(QPalette::Base);
        // Checked before the gain rules, so an incomplete row is red in all its cells, even with
        // masked amounts.
        if (row.incomplete)
            return readable_on(QColor(QStringLiteral("#B22222")), background);
        // Masked amounts give nothing away by their colour either.
        if (index.column() == ColumnGain && (row.unknown || money_.is_masked()))
            return {};
        if (index.column() == ColumnGain)
            return readable_on(row.loss ? QColor(0xB2, 0x22, 0x22) : QColor(0x00, 0x80, 0x00), background);
        return {};
    }
    default:
        return {};
    }
}

std::string PortfolioModel::cell_text(int row, int column) const
{
    // Both lists are checked because the records may already have changed while the rows are still
    // the old ones.
    if (row < 0 || row >= rowCount() || !items_ || static_cast<size_t>(row) >= items_->size())
        return {};
    return portfolio_cell((*items_)[static_cast<size_t>(row)], rows_[static_cast<size_t>(row)], column, money_);
}

QVariant PortfolioModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || section < 0 || section >= PortfolioColumnCount)
        return {};
    if (role == Qt::TextAlignmentRole)
        return QVariant(alignment_of(section));
    if (role != Qt::DisplayRole)
        return {};
    return QString::fromStdString(portfolio_heading(section, money_));
}

Qt::Alignment PortfolioModel::alignment_of(int column)
{
    // Quantities and money read down their last digits.
    switch (column) {
    case ColumnQuantity:
    case ColumnWeight:
    case ColumnPurity:
    case ColumnPurchase:
    case ColumnCurrent:
    case ColumnGain:
        return Qt::AlignRight | Qt::AlignVCenter;
    default:
        return Qt::AlignLeft | Qt::AlignVCenter;
    }
}

}  // namespace velmora
