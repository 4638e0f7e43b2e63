// SPDX-License-Identifier: GPL-3.0-or-later
#include "dialogs/record_sale_dialog.h"
#include "dialogs/sale_fields.h"

#include <QComboBox>
#include <QGridLayout>
#include <QToolButton>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

#include <ctime>
#include <map>

#include "collection/collection.h"
#include "collection/sale_corrections.h"
#include "platform/prompts.h"
#include "prices/currency.h"
#include "records/item_fields.h"
#include "records/item_record.h"
#include "files/local_time.h"
#include "records/sale_record.h"
#include "widgets/plain_text.h"
#include "widgets/dialog_support.h"
#include "widgets/masked_field.h"
#include "widgets/free_spin_box.h"
#include "records/record_fields.h"
#include "json/number_text.h"

namespace velmora {

// Records a sale from one holding, or corrects a recorded one, through the same form. Each
// constructor keeps the records it works on and has build() make the widgets; the editing one then
// calls fill_from_sale(), which needs them in place. A set sale_index_ marks editing, and a set
// disposal_ marks a sale by product. save_sale() keeps a fixed order: still_the_same() compares
// the kept records with the collection, parse_sale() reads the texts, an unusual fee is asked
// about, and only then does the collection change.
RecordSaleDialog::RecordSaleDialog(const DialogContext& context, size_t record_index)
    : QDialog(context.root), ctx_(context), record_index_(record_index),
      holding_(context.collection.lists.bullion_items.at(record_index))
{
    setObjectName(QStringLiteral("record_sale_dialog"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("Record Sale"));
    build();
    center_over_root(this, ctx_.root, 560, 430);
}

// holding_ is worked out from sale_, so sale_ has to be declared before it in the class: members
// are initialised in the order of declaration, not in the order of this list.
RecordSaleDialog::RecordSaleDialog(const DialogContext& context, SaleToEdit edit)
    : QDialog(context.root), ctx_(context), sale_index_(edit.sale_index),
      sale_(context.collection.lists.sales.at(edit.sale_index)),
      holding_(holding_for_edit(context.collection.lists.bullion_items, sale_))
{
    // This has to happen before build(), which takes the piece count and the wording from holding_
    // and disposal_.
    if (disposal_id_of(sale_)) {
        // A sale by product is corrected whole: its pieces stay where they came from.
        disposal_ = disposal_for_edit(context.collection.lists.bullion_items, context.collection.lists.sales,
                                      edit.sale_index);
        holding_ = disposal_->holding;
    }
    setObjectName(QStringLiteral("edit_sale_dialog"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("Edit Sale"));
    build();
    fill_from_sale();
    center_over_root(this, ctx_.root, 560, 430);
}

void RecordSaleDialog::fill_from_sale()
{
    // A key the sale does not have gives an empty text, leaving its field blank.
    auto field = [this](const char* key) {
        const JsonValue* value = sale_.find(key);
        if (!value)
            return QString();
        return QString::fromStdString(field_text(value));
    };
    // For a sale by product the pieces of the whole disposal are shown, not the quantity of the
    // one sale record that was opened.
    quantity_->set_text_value(disposal_ ? QString::number(disposal_->pieces) : field("quantity"));
    sale_date_->setText(field("sale_date"));
    sale_price_->setText(QString::fromStdString(amount_field_text(sale_.find("sale_price"))));
    sale_currency_->setCurrentText(field("sale_currency"));
    // A fee of 0 is shown as an empty field, which lets the placeholder say that the fee is
    // optional; 12.5 would be shown as a number.
    const JsonValue* fee = sale_.find(fields::sale_fee);
    sale_fee_->setText(fee && fee->is_number() && fee->as_double() == 0 ? QString()
                                                                        : QString::fromStdString(amount_field_text(fee)));
    if (disposal_) {
        // This replaces the fee set just above from the single record by that of the whole
        // disposal, so it has to come second, with 0 again shown as empty.
        sale_fee_->setText(disposal_->fee == 0 ? QString() : QString::fromStdString(number_text(Number::of_real(disposal_->fee))));
        // Disabling only stops typing: save_sale() still reads the text from the box.
        quantity_->setEnabled(false);
        quantity_->setToolTip(QStringLiteral("A sale by product keeps the pieces it took from each holding: "
                                             "delete it and sell again to change them."));
    }
    notes_->setPlainText(field("notes"));
}

// Lays out the form for both constructors. sale_index_ and disposal_ choose the texts, so they
// must be set before the call; row is the next free grid row throughout.
void RecordSaleDialog::build()
{
    QGridLayout* grid = scrolling_form(this);
    QWidget* body = grid->parentWidget();
    int row = 0;
    // When a sale is edited, holding_ comes from holding_for_edit() or the disposal and not
    // straight from the list, hence the wording "can be sold" instead of "held" further down.
    const std::int64_t held = pieces_held(holding_);

    auto* what = plain_label(QString::fromStdString(text_of(holding_, fields::name)), body);
    what->setObjectName(QStringLiteral("sale_item_name"));
    what->setFont(bold_label_font());
    what->setWordWrap(true);
    grid->addWidget(what, row++, 0, 1, 2);
    const QString held_text =
        disposal_ ? QStringLiteral("Sold by product from %1 holdings: %2 pieces").arg(disposal_->sales).arg(held)
        : sale_index_ ? QStringLiteral("Pieces that can be sold: %1").arg(held)
                      : QStringLiteral("Pieces held: %1").arg(held);
    auto* pieces = plain_label(held_text, body);
    pieces->setObjectName(QStringLiteral("pieces_held"));
    grid->addWidget(pieces, row++, 0, 1, 2);

    grid->addWidget(form_label(QStringLiteral("Pieces Sold:"), true, body), row, 0);
    quantity_ = quantity_box(body);
    quantity_->setObjectName(QStringLiteral("sale_quantity"));
    grid->addWidget(quantity_, row++, 1, Qt::AlignLeft);

    sale_date_ = add_sale_date_row(grid, row, body);
    // The local pointer keeps the MaskedField type, which set_masked() and eye_button() are given
    // in discreet mode.
    auto* sale_price = new MaskedField(QString(), body);
    sale_price_ = sale_price;
    const PriceRow price_row = add_price_row(grid, row, body, sale_price, ctx_.currency);
    sale_currency_ = price_row.currency;

    grid->addWidget(form_label(QStringLiteral("Dealer Fee:"), true, body), row, 0);
    auto* fee_row = new QWidget(body);
    auto* fee_layout = field_row(fee_row);
    auto* sale_fee = new MaskedField(QString(), fee_row);
    sale_fee_ = sale_fee;
    sale_fee_->setObjectName(QStringLiteral("sale_fee"));
    sale_fee_->setPlaceholderText(QStringLiteral("optional, in the sale currency"));
    sale_fee_->setMinimumWidth(char_width(sale_fee_, 20));
    fee_layout->addWidget(sale_fee_);
    if (ctx_.discreet) {
        // Discreet mode: the amounts typed or kept are not read over a shoulder.
        sale_price->set_masked(true);
        sale_fee->set_masked(true);
        // Index 1 places the eye button right after the first item of the price row; the fee row
        // is still without its stretch, so there appending is enough.
        price_row.layout->insertWidget(1, eye_button(sale_price, price_row.widget));
        fee_layout->addWidget(eye_button(sale_fee, fee_row));
    }
    fee_layout->addStretch(1);
    grid->addWidget(fee_row, row++, 1);

    grid->addWidget(form_label(QStringLiteral("Notes:"), true, body), row, 0, Qt::AlignTop);
    notes_ = notes_box(QString(), body);
    grid->addWidget(notes_, row++, 1);

    auto* buttons = new QWidget(body);
    auto* button_layout = new QHBoxLayout(buttons);
    button_layout->setContentsMargins(0, 20, 0, 0);
    button_layout->addStretch(1);
    auto* save = new QPushButton(sale_index_ ? QStringLiteral("💾 Save Sale") : QStringLiteral("💰 Record Sale"), buttons);
    save->setObjectName(QStringLiteral("record_sale_button"));
    // As the default button it also answers the Enter key.
    save->setDefault(true);
    connect(save, &QPushButton::clicked, this, [this] { save_sale(); });
    button_layout->addWidget(save);
    auto* cancel = cancel_button(this, buttons);
    button_layout->addWidget(cancel);
    button_layout->addStretch(1);
    grid->addWidget(buttons, row++, 0, 1, 2);
    // row is now one past the last row in use. Giving this empty row the stretch sends spare
    // height below the buttons instead of between the fields.
    grid->setRowStretch(row, 1);
}

// Returns true when the record this window was opened on is unchanged at its index. Otherwise it
// reports the change and closes the window, so the caller has to stop at once on false. For an
// edited sale it also renews holding_.
bool RecordSaleDialog::still_the_same()
{
    const Collection& collection = ctx_.collection;
    // An undo or a delete meanwhile may have moved or changed what this window shows.
    if (sale_index_) {
        // The bound is tested before the element is read, since the list may have become shorter
        // than the index.
        if (*sale_index_ < collection.lists.sales.size() && collection.lists.sales[*sale_index_] == sale_) {
            // The sale can be unchanged while the holdings are not, so holding_ is worked out
            // again and parse_sale() gets the present state instead of the one from opening.
            holding_ = disposal_ ? disposal_for_edit(collection.lists.bullion_items, collection.lists.sales, *sale_index_)
                                       .holding
                                 : holding_for_edit(collection.lists.bullion_items, sale_);
            return true;
        }
    } else if (record_index_ < collection.lists.bullion_items.size() &&
               collection.lists.bullion_items[record_index_] == holding_) {
        return true;
    }
    ctx_.prompts.error(this, QStringLiteral("Error"),
                       sale_index_ ? QStringLiteral("The sale changed while this window was open: nothing was changed")
                                   : QStringLiteral("The holding changed while this window was open: nothing was recorded"));
    // The window cannot go on with outdated records, so it closes and has to be opened again.
    // WA_DeleteOnClose defers the deletion to the event loop, which is why returning from here
    // still works.
    close();
    return false;
}

void RecordSaleDialog::save_sale()
{
    Prompts& prompts = ctx_.prompts;
    if (!still_the_same())
        return;
    const SaleInput sale = parse_sale({quantity_->text_value().toStdString(), sale_date_->text().trimmed().toStdString(),
                                       sale_price_->text().toStdString(), sale_currency_->currentText().toStdString(),
                                       sale_fee_->text().toStdString(), notes_->toPlainText().toStdString()},
                                      holding_, local_today());
    // A rejected input leaves the window open with the texts as typed.
    if (!sale.ok) {
        prompts.error(this, QStringLiteral("Error"), QString::fromStdString(sale.error));
        // Ties the field that parse_sale() names to its widget. A failure in a field not listed
        // here shows the message but moves no focus.
        const std::map<SaleField, QWidget*> fields{{SaleField::quantity, quantity_},
                                                   {SaleField::sale_date, sale_date_},
                                                   {SaleField::sale_price, sale_price_},
                                                   {SaleField::sale_fee, sale_fee_}};
        if (const auto field = fields.find(sale.failed); field != fields.end())
            focus_for_correction(field->second);
        return;
    }
    // The question exists only when fee_over_proceeds() returns one; otherwise saving goes on
    // without asking. Answering no returns to the form before anything has been changed.
    if (const auto question = fee_over_proceeds(sale, ctx_.discreet);
        question && !prompts.question(this, QStringLiteral("Fee Larger Than Proceeds"), QString::fromStdString(*question)))
        return;
    const QString name = QString::fromStdString(text_of(holding_, fields::name));
    if (sale_index_) {
        // When the collection does not take the change, the window stays open and no success
        // message appears.
        if (!ctx_.collection.edit_sale(*sale_index_, sale))
            return;
        // The window closes first, so the message belongs to the root window. The object itself
        // still exists at this point because its deletion is deferred, and ctx_ can be read.
        close();
        prompts.information(ctx_.root, QStringLiteral("Success"),
                            QStringLiteral("Saved the sale of %1 × %2").arg(sale.quantity).arg(name));
        return;
    }
    // Only a new sale is given the current time; edit_sale() above is called without one.
    if (!ctx_.collection.record_sale(record_index_, sale, std::time(nullptr)))
        return;
    close();
    prompts.information(ctx_.root, QStringLiteral("Success"),
                        QStringLiteral("Recorded the sale of %1 × %2").arg(sale.quantity).arg(name));
}

}  // namespace velmora
