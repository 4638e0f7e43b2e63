// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QStyledItemDelegate>

namespace velmora {

// Draws cells as usual; a cell whose text does not fit its column shows the
// whole text as its tooltip. A tooltip the model gives takes precedence.
class CutTextTooltips final : public QStyledItemDelegate {
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    bool helpEvent(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option,
                   const QModelIndex& index) override;
    // Whether the cell's text is wider than the room the cell gives it.
    bool text_is_cut(const QStyleOptionViewItem& option, const QModelIndex& index) const;
};

}  // namespace velmora
