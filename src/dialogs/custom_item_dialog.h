// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDialog>

#include "dialogs/dialog_context.h"

#include <optional>

class QComboBox;
class QLineEdit;

namespace velmora {


// Adds an entry to the custom item database, or edits the entry at a
// position of it in place.
class CustomItemDialog final : public QDialog {
    Q_OBJECT
public:
    // Without an index the dialog adds; with one it edits that entry.
    CustomItemDialog(const DialogContext& context, std::optional<size_t> edited_index);

    void save();

private:
    DialogContext ctx_;
    std::optional<size_t> edited_index_;
    QLineEdit* name_ = nullptr;
    QComboBox* metal_type_ = nullptr;
    QLineEdit* weight_ = nullptr;
    QLineEdit* purity_ = nullptr;
};

}  // namespace velmora
