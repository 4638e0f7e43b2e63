// SPDX-License-Identifier: GPL-3.0-or-later
#include "views/import_preview_model.h"

#include <QBrush>
#include <QColor>

#include "present/import_preview.h"

namespace velmora {

// held is kept by reference and read whenever a cell's text is made, so the list must outlive the
// model.
ImportPreviewModel::ImportPreviewModel(const RecordList& held, QObject* parent)
    : QAbstractTableModel(parent), held_(held)
{
}

// A null preview empties the table. The choices are replaced within the same reset as the rows,
// because data and setData index chosen_ by row number and the two must match in length.
void ImportPreviewModel::show(std::shared_ptr<const ImportPreview> preview)
{
    beginResetModel();
    preview_ = std::move(preview);
    chosen_ = preview_ ? first_choice(*preview_) : std::vector<bool>{};
    endResetModel();
    // Sent after the reset, so that listeners read the new rows and choices.
    Q_EMIT choice_changed();
}

// A valid parent has no children, since this is a table and not a tree.
int ImportPreviewModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() || !preview_ ? 0 : static_cast<int>(preview_->rows.size());
}

// One more than the preview's columns, for the box in front.
int ImportPreviewModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(kImportPreviewColumns.size()) + 1;
}

QVariant ImportPreviewModel::data(const QModelIndex& index, int role) const
{
    if (!preview_ || !index.isValid())
        return {};
    const auto r = static_cast<size_t>(index.row());
    const ImportRow& row = preview_->rows[r];
    if (index.column() == 0) {
        if (role == Qt::CheckStateRole)
            return chosen_[r] ? Qt::Checked : Qt::Unchecked;
        return {};
    }
    // The box shifts the preview's columns by one: table column 1 is preview column 0.
    const auto column = static_cast<size_t>(index.column() - 1);
    if (role == Qt::DisplayRole || role == Qt::ToolTipRole)
        return QString::fromStdString(import_preview_cell(row, column, held_));
    // Tested before the duplicate colour, so a row that cannot be imported is grey even if it is a
    // duplicate as well.
    if (role == Qt::ForegroundRole && !row.importable())
        return QBrush(QColor(0x80, 0x80, 0x80));
    if (role == Qt::ForegroundRole && row.duplicate_of && column == 1)
        return QBrush(QColor(0xB0, 0x60, 0x00));
    // These are table columns 5 to 8.
    if (role == Qt::TextAlignmentRole && column >= 4 && column <= 7)
        return QVariant::fromValue(Qt::AlignRight | Qt::AlignVCenter);
    return {};
}

bool ImportPreviewModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    // The column test also turns away an invalid index, whose column is -1.
    if (!preview_ || index.column() != 0 || role != Qt::CheckStateRole)
        return false;
    const auto r = static_cast<size_t>(index.row());
    if (!preview_->rows[r].importable())
        return false;
    // Only a full check counts; a partial one leaves the row out.
    chosen_[r] = value.toInt() == Qt::Checked;
    Q_EMIT dataChanged(index, index, {Qt::CheckStateRole});
    Q_EMIT choice_changed();
    return true;
}

Qt::ItemFlags ImportPreviewModel::flags(const QModelIndex& index) const
{
    if (!preview_ || !index.isValid())
        return Qt::NoItemFlags;
    const bool can = preview_->rows[static_cast<size_t>(index.row())].importable();
    // Without the enabled flag the view does not let the user work the row; setData refuses such a
    // row too.
    Qt::ItemFlags f = Qt::ItemIsSelectable | (can ? Qt::ItemIsEnabled : Qt::NoItemFlags);
    if (index.column() == 0 && can)
        f |= Qt::ItemIsUserCheckable;
    return f;
}

QVariant ImportPreviewModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return {};
    if (section == 0)
        return QStringLiteral("Import");
    // Shifted by one like the cells: section 1 takes the first name.
    return QString::fromLatin1(kImportPreviewColumns.at(static_cast<size_t>(section - 1)));
}

}  // namespace velmora
