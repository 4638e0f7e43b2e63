// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDialog>

#include "dialogs/dialog_context.h"
#include "records/item_pictures.h"

#include <vector>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace velmora {

class FreeSpinBox;

// Adds one holding by hand: a catalogue or custom name, the numbers, the
// purchase, and an invoice and picture copied in when the item is saved.
class AddItemDialog final : public QDialog {
    Q_OBJECT
public:
    explicit AddItemDialog(const DialogContext& context);

    void update_items();
    void attach_invoice();
    void attach_image();
    void save_custom_item();
    void save_item();

private:
    void build();
    QWidget* attachment_row(const QString& button_text, const QString& button_name, QLabel*& status,
                            const QString& status_name, const QString& initial, void (AddItemDialog::*action)());

    DialogContext ctx_;
    QComboBox* metal_type_ = nullptr;
    QComboBox* item_ = nullptr;
    QLineEdit* custom_name_ = nullptr;
    QComboBox* custom_category_ = nullptr;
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
    QLabel* invoice_status_ = nullptr;
    QLabel* image_status_ = nullptr;
    QString invoice_path_;
    QString image_path_;
    std::vector<ItemPicture> pictures_;  // chosen, copied in when the item is saved
};

}  // namespace velmora
