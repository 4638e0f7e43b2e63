// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDialog>

#include "dialogs/dialog_context.h"
#include "json/json_value.h"

class QComboBox;
class QDateEdit;
class QLineEdit;
class QPlainTextEdit;

namespace velmora {

class FreeSpinBox;

// Records the sale of some or all pieces of one holding: pieces, date,
// price per piece and its currency, the dealer's fee and notes. Nothing is
// recorded until every field passes.
class RecordSaleDialog final : public QDialog {
    Q_OBJECT
public:
    RecordSaleDialog(const DialogContext& context, size_t record_index);

    void save_sale();

private:
    void build();

    DialogContext ctx_;
    size_t record_index_;
    JsonValue holding_;  // as it was when the dialog opened
    FreeSpinBox* quantity_ = nullptr;
    QDateEdit* sale_date_ = nullptr;
    QLineEdit* sale_price_ = nullptr;
    QComboBox* sale_currency_ = nullptr;
    QLineEdit* sale_fee_ = nullptr;
    QPlainTextEdit* notes_ = nullptr;
};

}  // namespace velmora
