// SPDX-License-Identifier: GPL-3.0-or-later
#include "dialogs/move_pieces_dialog.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include "collection/collection.h"
#include "platform/prompts.h"
#include "records/location_record.h"
#include "records/sale_record.h"
#include "widgets/dialog_support.h"
#include "widgets/plain_text.h"

namespace velmora {

// Moves a number of pieces of one holding to another location. The constructor keeps the record as
// holding_, bounds the count by the pieces held and offers the places other than the present one.
// move() compares the row with holding_ again before it hands index, count and target to the
// collection, which does the moving. The dialog is accepted only when move() returns true, so a
// refused move leaves the count and target as they were set.
MovePiecesDialog::MovePiecesDialog(const DialogContext& context, size_t record_index)
    : QDialog(context.root), ctx_(context), record_index_(record_index),
      holding_(context.collection.lists.bullion_items.at(record_index))
{
    setWindowTitle(QStringLiteral("📦 Move Pieces"));
    setObjectName(QStringLiteral("move_pieces_dialog"));
    const RecordList& locations = ctx_.collection.lists.locations;
    const std::int64_t held = pieces_held(holding_);
    const std::optional<std::int64_t> here = location_id_of(holding_);
    const std::string here_name = here ? location_name(locations, *here) : std::string("No location");

    auto* layout = new QVBoxLayout(this);
    auto* what = plain_label(QString::fromStdString(record_name(holding_)), this);
    what->setFont(bold_label_font());
    layout->addWidget(what);
    layout->addWidget(plain_label(QStringLiteral("%1 piece(s) kept at %2").arg(held).arg(QString::fromStdString(here_name)),
                                  this));
    auto* form = new QGridLayout;
    form->addWidget(form_label(QStringLiteral("Pieces to move:"), true, this), 0, 0);
    pieces_ = new QSpinBox(this);
    pieces_->setObjectName(QStringLiteral("move_pieces_count"));
    // QSpinBox works in int, so the count is capped before the cast, and the floor of 1 keeps the
    // upper end from falling below the lower. 40 pieces give 1 to 40, none give 1 to 1, and
    // 3000000000 give 1 to 1000000000.
    pieces_->setRange(1, static_cast<int>(std::max<std::int64_t>(1, std::min<std::int64_t>(held, 1000000000))));
    // Starts at the upper end, so moving the whole holding needs no typing.
    pieces_->setValue(pieces_->maximum());
    form->addWidget(pieces_, 0, 1);
    form->addWidget(form_label(QStringLiteral("To:"), true, this), 1, 0);
    to_ = new QComboBox(this);
    to_->setObjectName(QStringLiteral("move_pieces_to"));
    for (const LocationChoice& choice : location_choices(locations)) {
        // Both sides are optionals and two empty ones are equal, so a holding without a location
        // is not offered "No location" either.
        if (choice.id == here)
            continue;  // where they are now
        to_->addItem(QString::fromStdString(choice.label),
                     choice.id ? QVariant::fromValue<qlonglong>(*choice.id) : QVariant());
    }
    form->addWidget(to_, 1, 1);
    layout->addLayout(form);
    auto* explained = plain_label(QStringLiteral("Moving some of the pieces splits the line in two; the dealer fee "
                                                 "is divided in proportion. A move is not a sale."),
                                  this);
    explained->setWordWrap(true);
    layout->addWidget(explained);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Cancel, this);
    // AcceptRole makes a click on this button raise the box's accepted signal, which runs move().
    QPushButton* ok = buttons->addButton(QStringLiteral("📦 Move"), QDialogButtonBox::AcceptRole);
    ok->setObjectName(QStringLiteral("move_pieces_ok"));
    // Without another place to go to, the box is empty and the button stays off.
    ok->setEnabled(to_->count() > 0);
    connect(buttons, &QDialogButtonBox::accepted, this, [this] {
        if (move())
            accept();
    });
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
    center_over_root(this, ctx_.root, 440, 260);
}

bool MovePiecesDialog::move()
{
    RecordList& items = ctx_.collection.lists.bullion_items;
    // A price cycle or another change may have moved the row meanwhile.
    if (record_index_ >= items.size() || !(items[record_index_] == holding_)) {
        ctx_.prompts.warning(this, QStringLiteral("Holding Changed"),
                             QStringLiteral("This holding changed while the dialog was open. Please open Move Pieces again."));
        return false;
    }
    // An empty box has index -1 and no data. Below, missing data stands for "No location", so this
    // case has to be turned away first.
    if (to_->currentIndex() < 0)
        return false;
    const QVariant chosen = to_->currentData();
    const std::optional<std::int64_t> to =
        chosen.isValid() ? std::optional<std::int64_t>(chosen.toLongLong()) : std::nullopt;
    const std::int64_t pieces = pieces_->value();
    // The collection can still refuse the move; the dialog then stays open for another choice.
    if (!ctx_.collection.move_pieces(record_index_, pieces, to)) {
        ctx_.prompts.warning(this, QStringLiteral("Cannot Move"),
                             QStringLiteral("These pieces cannot be moved there."));
        return false;
    }
    // The name comes from holding_ and not from the list, whose row may have been changed by the
    // move.
    ctx_.actions.set_status(QStringLiteral("Moved %1 of '%2' to %3")
                                .arg(pieces)
                                .arg(QString::fromStdString(record_name(holding_)))
                                .arg(to_->currentText()));
    return true;
}

}  // namespace velmora
