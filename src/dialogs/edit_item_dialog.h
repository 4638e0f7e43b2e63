// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDialog>

#include "dialogs/dialog_context.h"

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPlainTextEdit;

namespace velmora {

class FreeSpinBox;

// Changes one holding in place. Typed fields reach the record only on save;
// the attachment rows act on it at once.
class EditItemDialog final : public QDialog {
    Q_OBJECT
public:
    EditItemDialog(const DialogContext& context, size_t record_index);

    void save_edits();

private:
    void build();

    DialogContext ctx_;
    size_t record_index_;
    QLineEdit* name_ = nullptr;
    QComboBox* metal_type_ = nullptr;
    FreeSpinBox* quantity_ = nullptr;
    QLineEdit* weight_ = nullptr;
    QLineEdit* purity_ = nullptr;
    class PickHintRow* hint_row_ = nullptr;
    QLineEdit* purchase_price_ = nullptr;
    QComboBox* purchase_currency_ = nullptr;
    QLineEdit* purchase_fee_ = nullptr;
    class GradingSection* grading_ = nullptr;
    QLineEdit* purchase_date_ = nullptr;
    class LocationPicker* location_ = nullptr;
    QLineEdit* serial_number_ = nullptr;
    QCheckBox* tax_exempt_ = nullptr;
    QPlainTextEdit* notes_ = nullptr;
};

}  // namespace velmora
