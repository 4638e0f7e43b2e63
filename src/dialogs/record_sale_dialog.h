// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDialog>

#include <optional>

#include "dialogs/dialog_context.h"
#include "collection/sale_corrections.h"
#include "json/json_value.h"

class QComboBox;
class QLineEdit;
class QPlainTextEdit;

namespace velmora {

class FreeSpinBox;

// Which recorded sale the dialog corrects.
struct SaleToEdit {
    size_t sale_index = 0;
};

// Records the sale of some or all pieces of one holding: pieces, date,
// price per piece and its currency, the dealer's fee and notes; or, opened
// on a recorded sale, corrects it with the same fields and checks. Nothing
// is recorded until every field passes.
class RecordSaleDialog final : public QDialog {
    Q_OBJECT
public:
    RecordSaleDialog(const DialogContext& context, size_t record_index);
    RecordSaleDialog(const DialogContext& context, SaleToEdit edit);

    void save_sale();

private:
    void build();
    void fill_from_sale();
    bool still_the_same();

    DialogContext ctx_;
    size_t record_index_ = 0;
    std::optional<size_t> sale_index_;  // set when correcting a sale
    JsonValue sale_;  // the sale corrected, as it was when the dialog opened
    JsonValue holding_;  // as it was when the dialog opened
    std::optional<DisposalForEdit> disposal_;  // set when correcting a sale by product
    FreeSpinBox* quantity_ = nullptr;
    QLineEdit* sale_date_ = nullptr;
    QLineEdit* sale_price_ = nullptr;
    QComboBox* sale_currency_ = nullptr;
    QLineEdit* sale_fee_ = nullptr;
    QPlainTextEdit* notes_ = nullptr;
};

}  // namespace velmora
