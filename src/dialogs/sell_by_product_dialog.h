// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDialog>

#include <optional>
#include <vector>

#include "dialogs/dialog_context.h"
#include "ledger/tax_lots.h"
#include "prices/currency.h"
#include "records/money_format.h"

class QComboBox;
class QLineEdit;
class QPlainTextEdit;
class QSpinBox;
class QTableWidget;

namespace velmora {

// What the dialog values the purchases at, beside its context.
struct SellByProductSetup {
    ExchangeRates rates;
    MoneyFormat money;
    CostMethod method = CostMethod::FirstInFirstOut;  // chosen at first
    std::optional<size_t> holding;                    // the product of this holding is chosen at first
};

// Sells pieces of a product (the same name, metal, weight and purity) across
// the holdings that hold it: the sale's fields, the method, and a preview of
// what each method takes, costs and gains; "Chosen by hand" gives each
// holding a number of pieces. Recorded as one change (record_disposal).
class SellByProductDialog final : public QDialog {
    Q_OBJECT
public:
    SellByProductDialog(const DialogContext& context, SellByProductSetup setup);

    void update_preview();
    bool record();

private:
    void build();
    void fill_lots();
    std::vector<std::int64_t> by_hand() const;
    DisposalPlan plan_of(CostMethod method) const;
    CostMethod method() const;

    DialogContext ctx_;
    SellByProductSetup setup_;
    std::vector<HeldProduct> products_;
    std::vector<Lot> lots_;
    QComboBox* product_ = nullptr;
    QSpinBox* pieces_ = nullptr;
    QLineEdit* sale_date_ = nullptr;
    QLineEdit* sale_price_ = nullptr;
    QComboBox* sale_currency_ = nullptr;
    QLineEdit* sale_fee_ = nullptr;
    QPlainTextEdit* notes_ = nullptr;
    QComboBox* method_ = nullptr;
    QTableWidget* lots_table_ = nullptr;
    QTableWidget* methods_table_ = nullptr;
};

}  // namespace velmora
