// SPDX-License-Identifier: GPL-3.0-or-later
#include "dialogs/edit_item_dialog.h"
#include "dialogs/grading_section.h"
#include "dialogs/item_picture_actions.h"
#include "dialogs/location_picker.h"
#include "records/location_record.h"
#include "dialogs/item_field_checks.h"
#include "dialogs/pick_hint_row.h"
#include "platform/desktop.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QToolButton>

#include <cmath>
#include <ctime>

#include "platform/prompts.h"
#include "collection/collection.h"
#include "dialogs/dialog_context.h"
#include "catalogue/bullion_catalogue.h"
#include "dialogs/attachment_row.h"
#include "widgets/dialog_support.h"
#include "widgets/masked_field.h"
#include "widgets/free_spin_box.h"
#include "prices/currency.h"
#include "records/item_record.h"
#include "records/sale_record.h"
#include "files/local_time.h"

namespace velmora {

// Shows a holding in a scrolling form and writes the changed fields back in one edit. build fills
// the widgets from the record at record_index_, and save_edits reads them again, runs its checks
// and applies the results to a copy that then replaces the record. The attachment rows don't wait
// for that: they change the same record while the form is open. This is why save_edits takes a new
// copy of the record instead of using one from the time of opening. The index must stay valid for
// as long as the dialog is open.
EditItemDialog::EditItemDialog(const DialogContext& context, size_t record_index)
    : QDialog(context.root), ctx_(context), record_index_(record_index)
{
    setObjectName(QStringLiteral("edit_item_dialog"));
    // Closing by any route destroys the dialog and its child widgets, so it must be created with
    // new.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("Edit Bullion Item"));
    build();
    center_over_root(this, ctx_.root, 750, 850);
}

void EditItemDialog::build()
{
    // This reference is for filling the form only and isn't kept, because later edits through the
    // attachment rows replace the record's contents.
    const JsonValue& record = ctx_.collection.lists.bullion_items[record_index_];
    auto text_of = [&](const char* key) { return QString::fromStdString(field_text(record.find(key))); };

    QGridLayout* grid = scrolling_form(this);
    QWidget* body = grid->parentWidget();
    // The next free grid row. A label is placed at row without moving on, and its field then uses
    // row++, so both share a line: metal type takes 0, the name 1, the quantity 2. A new field
    // inserted between them needs no renumbering as long as it advances the counter once.
    int row = 0;
    auto add_entry = [&](const QString& label, bool bold, const QString& name, const QString& text) {
        grid->addWidget(form_label(label, bold, body), row, 0);
        auto* e = new QLineEdit(text, body);
        e->setObjectName(name);
        e->setMinimumWidth(char_width(e, 40));
        grid->addWidget(e, row++, 1);
        return e;
    };

    grid->addWidget(form_label(QStringLiteral("Metal Type:"), true, body), row, 0);
    metal_type_ = new QComboBox(body);
    metal_type_->setObjectName(QStringLiteral("metal_type"));
    for (const char* metal : kMetalTypes)
        metal_type_->addItem(QString::fromUtf8(metal));
    // A type from an imported file is shown, and kept unless another is chosen.
    const QString stored_type = text_of("metal_type");
    // The combo box can only select a text it contains, so an unlisted type has to be added before
    // setCurrentText. Without this the first metal would stay selected and be saved in place of
    // the stored one.
    if (metal_type_->findText(stored_type) < 0)
        metal_type_->addItem(stored_type);
    metal_type_->setCurrentText(stored_type);
    metal_type_->setMinimumWidth(char_width(metal_type_, 30));
    grid->addWidget(metal_type_, row++, 1);

    name_ = add_entry(QStringLiteral("Item Name:"), true, QStringLiteral("name"), text_of("name"));

    grid->addWidget(form_label(QStringLiteral("Quantity:"), false, body), row, 0);
    quantity_ = quantity_box(body);
    // A record without a quantity starts at 1; a stored quantity is shown as its text, even if
    // that is empty.
    quantity_->set_text_value(record.contains("quantity") ? text_of("quantity") : QStringLiteral("1"));
    grid->addWidget(quantity_, row++, 1, Qt::AlignLeft);

    weight_ = add_entry(QStringLiteral("Weight (grams):"), false, QStringLiteral("weight"), text_of("weight"));
    purity_ = add_entry(QStringLiteral("Purity (0.999 for 99.9%):"), false, QStringLiteral("purity"), text_of("purity"));
    // Must come after weight_ and purity_, whose pointers it is given. The name and metal are
    // passed as a function, so each update reads what the form holds at that moment rather than
    // what it held at opening.
    hint_row_ = new PickHintRow(
        [this] { return PickHintRow::Named{name_->text().toStdString(), metal_type_->currentText().toStdString()}; },
        ctx_.collection.lists.custom_items, weight_, purity_, body);
    grid->addWidget(hint_row_, row++, 1);
    connect(name_, &QLineEdit::textChanged, hint_row_, &PickHintRow::update_hint);
    connect(metal_type_, &QComboBox::currentTextChanged, hint_row_, &PickHintRow::update_hint);
    // The fields were filled before the signals were connected, so the first hint has to be asked
    // for directly.
    hint_row_->update_hint();

    grid->addWidget(form_label(QStringLiteral("Purchase Price:"), false, body), row, 0);
    auto* price_row = new QWidget(body);
    auto* price_layout = field_row(price_row);
    auto* purchase_price = new MaskedField(QString::fromStdString(amount_field_text(record.find("purchase_price"))), price_row);
    // The local pointer keeps the MaskedField type for the masking calls below, while the member
    // is what save_edits reads the text from.
    purchase_price_ = purchase_price;
    purchase_price_->setObjectName(QStringLiteral("purchase_price"));
    purchase_price_->setMinimumWidth(char_width(purchase_price_, 20));
    price_layout->addWidget(purchase_price_);
    if (ctx_.discreet) {
        // Discreet mode: what was paid is not read over a shoulder.
        purchase_price->set_masked(true);
        price_layout->addWidget(eye_button(purchase_price, price_row));
    }
    purchase_currency_ = new QComboBox(price_row);
    purchase_currency_->setObjectName(QStringLiteral("purchase_currency"));
    for (const char* code : kCurrencyCodes)
        purchase_currency_->addItem(QString::fromLatin1(code));
    // A record with no currency of its own starts with the display currency, and saving then
    // passes that on as the purchase currency. A stored code that isn't in the list is added, as
    // with the metal type, so that it isn't swapped for another.
    const QString currency = record.contains("purchase_currency") ? text_of("purchase_currency")
                                                                   : QString::fromStdString(ctx_.currency);
    if (purchase_currency_->findText(currency) < 0)
        purchase_currency_->addItem(currency);
    purchase_currency_->setCurrentText(currency);
    purchase_currency_->setMinimumWidth(char_width(purchase_currency_, 10));
    price_layout->addWidget(purchase_currency_);
    price_layout->addStretch(1);
    grid->addWidget(price_row, row++, 1);

    grid->addWidget(form_label(QStringLiteral("Dealer Fee:"), false, body), row, 0);
    auto* fee_row = new QWidget(body);
    auto* fee_layout = field_row(fee_row);
    // A missing fee leaves the box empty, which lets the placeholder show that it is optional.
    auto* purchase_fee =
        new MaskedField(record.contains("purchase_fee") ? QString::fromStdString(amount_field_text(record.find("purchase_fee"))) : QString(), fee_row);
    purchase_fee_ = purchase_fee;
    purchase_fee_->setObjectName(QStringLiteral("purchase_fee"));
    purchase_fee_->setMinimumWidth(char_width(purchase_fee_, 40));
    purchase_fee_->setPlaceholderText(QStringLiteral("optional, for the whole line, in the purchase currency"));
    fee_layout->addWidget(purchase_fee_, 1);
    if (ctx_.discreet) {
        purchase_fee->set_masked(true);
        fee_layout->addWidget(eye_button(purchase_fee, fee_row));
    }
    grid->addWidget(fee_row, row++, 1);

    // Today's date stands in only when the key is absent. A stored text is shown as it is, even if
    // it isn't a proper date, and is checked further down.
    const QString date = record.contains("purchase_date")
                             ? text_of("purchase_date")
                             : QString::fromStdString(local_today());
    purchase_date_ = add_entry(QStringLiteral("Purchase Date:"), false, QStringLiteral("purchase_date"), date);
    grid->addWidget(date_hint(body), row++, 1);

    grid->addWidget(form_label(QStringLiteral("📦 Location:"), false, body), row, 0);
    location_ = new LocationPicker(ctx_.collection.lists.locations, location_id_of(record), body);
    grid->addWidget(location_, row++, 1);
    serial_number_ = add_entry(QStringLiteral("Serial Number:"), false, QStringLiteral("serial_number"),
                               text_of("serial_number"));
    serial_number_->setPlaceholderText(QStringLiteral("optional: a bar's own number"));
    tax_exempt_ = new QCheckBox(QStringLiteral("Exempt from capital gains tax"), body);
    tax_exempt_->setObjectName(QStringLiteral("tax_exempt"));
    tax_exempt_->setToolTip(QStringLiteral("Its gains count in the tax year report's exempt total only "
                                           "(legal-tender coins in some countries)."));
    // Set from the record on opening, and written back from the box on each save, ticked or not.
    tax_exempt_->setChecked(tax_exempt(record));
    grid->addWidget(tax_exempt_, row++, 1);
    // A date stored before days were checked is shown in error, to be corrected here.
    if (const auto problem = purchase_date_problem(date.toStdString())) {
        grid->addWidget(stored_date_warning(purchase_date_, *problem, body), row++, 1);
    }

    grid->addWidget(form_label(QStringLiteral("Notes:"), true, body), row, 0, Qt::AlignTop);
    notes_ = notes_box(text_of("notes"), body);
    grid->addWidget(notes_, row++, 1);
    // The callback captures this dialog, which is sound because the section is a child of the form
    // and doesn't outlive it.
    grading_ = new GradingSection(grading_of(record), ctx_.currency, ctx_.discreet,
                                  [this](const std::string& url) { open_address(ctx_.desktop, ctx_.prompts, this, QString::fromStdString(url)); },
                                  body);
    grid->addWidget(grading_, row++, 0, 1, 2);

    grid->addWidget(form_label(QStringLiteral("Invoice/Receipt:"), true, body), row, 0);
    // Both attachment rows get the record's index rather than its contents. What they change is
    // stored straight away, so Cancel doesn't take it back.
    grid->addWidget(new AttachmentRow(ctx_, record_index_, invoice_attachment(), body), row++, 1);
    grid->addWidget(form_label(QStringLiteral("Item Image:"), true, body), row, 0);
    grid->addWidget(new AttachmentRow(ctx_, record_index_, image_attachment(), body), row++, 1);
    grid->addWidget(form_label(QStringLiteral("Pictures:"), true, body), row, 0, Qt::AlignTop);
    grid->addWidget(new PicturesRow(ctx_.prompts, held_picture_actions(ctx_, record_index_, this), body), row++, 1);

    auto* buttons = new QWidget(body);
    auto* button_layout = new QHBoxLayout(buttons);
    button_layout->setContentsMargins(0, 20, 0, 0);
    button_layout->setSpacing(10);
    button_layout->addStretch(1);
    auto* save = new QPushButton(QStringLiteral("💾 Save Changes"), buttons);
    save->setObjectName(QStringLiteral("save_changes_button"));
    save->setDefault(true);
    connect(save, &QPushButton::clicked, this, [this] { save_edits(); });
    auto* cancel = cancel_button(this, buttons);
    for (QPushButton* b : {save, cancel}) {
        b->setMinimumWidth(char_width(b, 15));
        button_layout->addWidget(b);
    }
    button_layout->addStretch(1);
    pin_below_form(this, buttons);
    // row is now one past the last line used, so this empty row takes the spare height: 18 without
    // the date warning, 19 with it.
    grid->setRowStretch(row, 1);
}

// Runs the checks one after another, and each failure returns with the dialog open and the record
// unwritten. Only after the last one passes is the copy made and changed, so a new check belongs
// before that point.
void EditItemDialog::save_edits()
{
    const ItemNumbers numbers = parse_item_numbers({quantity_->text_value().toStdString(),
                                                    weight_->text().toStdString(), purity_->text().toStdString(),
                                                    purchase_price_->text().toStdString()});
    if (!numbers.ok) {
        // The widgets are listed in the same order as the texts passed to parse_item_numbers:
        // quantity, weight, purity, price. Both lists have to change together.
        say_number_problem(ctx_.prompts, this, numbers, {quantity_, weight_, purity_, purchase_price_});
        return;
    }
    const ParsedFee fee = parse_fee(purchase_fee_->text().toStdString());
    if (!fee.ok) {
        ctx_.prompts.error(this, QStringLiteral("Error"), QString::fromStdString(fee.error));
        return;
    }
    // Holds the date to store; an empty result stops the save.
    const std::optional<std::string> purchase_date = checked_purchase_date(ctx_.prompts, this, purchase_date_);
    if (!purchase_date)
        return;
    const std::optional<GradingCheck> grading = grading_->checked(ctx_.prompts, this);
    if (!grading)
        return;
    const std::string name = name_->text().toStdString();
    // Comes last because it needs the parsed weight, and so that the user is asked about it only
    // once the other fields have passed. A refusal goes back to the form.
    if (!weight_agreed(ctx_.prompts, this, name, metal_type_->currentText().toStdString(), numbers.weight.as_double()))
        return;
    // Copied at this point, not at opening, so that an invoice or image attached or removed
    // meanwhile is kept. Starting from the whole record also carries along keys that this form
    // doesn't show.
    JsonValue edited = ctx_.collection.lists.bullion_items[record_index_];
    apply_item_edits(edited,
                     {name, metal_type_->currentText().toStdString(), purchase_currency_->currentText().toStdString(),
                      *purchase_date, notes_->toPlainText().toStdString()},
                     numbers);
    set_purchase_fee(edited, fee.value);
    apply_grading(edited, grading_->fields(), *grading);
    location_->apply_to(edited);
    // Reached only after the checks have passed, so a cancelled or refused edit doesn't alter
    // where the next new holding starts.
    ctx_.actions.keep_last_location(location_->chosen());
    set_serial_number(edited, serial_number_->text().toStdString());
    set_tax_exempt(edited, tax_exempt_->isChecked());
    // The single write of the save: the steps above change only the local copy, so the fields
    // reach the collection together as one edit. The copy is moved away here and can't be used
    // afterwards.
    ctx_.collection.edit_item(record_index_, std::move(edited));
    close();
    // Uses the main window as parent because this dialog is already closed, and the name from its
    // own string because the record has been moved.
    ctx_.prompts.information(ctx_.root, QStringLiteral("Success"),
                                      QStringLiteral("Updated %1!").arg(QString::fromStdString(name)));
}

}  // namespace velmora
