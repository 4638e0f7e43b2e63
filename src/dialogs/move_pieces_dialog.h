// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDialog>

#include "dialogs/dialog_context.h"
#include "json/json_value.h"

class QComboBox;
class QSpinBox;

namespace velmora {

// Moves some or all of one holding's pieces to another location, without a
// sale: all of them change the holding's location, some split it in two.
class MovePiecesDialog final : public QDialog {
    Q_OBJECT
public:
    MovePiecesDialog(const DialogContext& context, size_t record_index);

    // Checks the choice and moves the pieces; false (with a box) when it cannot.
    bool move();

private:
    DialogContext ctx_;
    size_t record_index_;
    JsonValue holding_;  // as it was when the dialog opened
    QSpinBox* pieces_ = nullptr;
    QComboBox* to_ = nullptr;
};

}  // namespace velmora
