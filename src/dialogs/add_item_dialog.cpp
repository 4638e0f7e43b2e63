// SPDX-License-Identifier: GPL-3.0-or-later
#include "dialogs/add_item_dialog.h"
#include "dialogs/grading_section.h"
#include "dialogs/location_picker.h"
#include "dialogs/item_picture_actions.h"
#include "records/location_record.h"
#include "dialogs/item_field_checks.h"
#include "dialogs/pick_hint_row.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QPlainTextEdit>
#include <QPushButton>

#include <ctime>
#include <functional>

#include "platform/prompts.h"
#include "collection/collection.h"
#include "dialogs/dialog_context.h"
#include "catalogue/bullion_catalogue.h"
#include "catalogue/implied_specs.h"
#include "widgets/dialog_support.h"
#include "widgets/free_spin_box.h"
#include "prices/currency.h"
#include "files/attachments.h"
#include "records/item_record.h"
#include "records/sale_record.h"
#include "files/local_time.h"
#include "json/number_parse.h"
#include "dialogs/attachment_copier.h"
#include "widgets/plain_text.h"
#include "records/record_fields.h"

namespace velmora {
namespace {

// The first name added to an empty combo becomes its current one, so a new selector already stands
// on the first entry of kMetalTypes and the holding's metal or the custom category can be read
// without the user having picked anything.
QComboBox* metal_selector(QWidget* parent, const QString& name)
{
    auto* combo = new QComboBox(parent);
    combo->setObjectName(name);
    for (const char* metal : kMetalTypes)
        combo->addItem(QString::fromUtf8(metal));
    return combo;
}

QPushButton* button(const QString& text, const QString& name, int chars, QWidget* parent)
{
    auto* b = new QPushButton(text, parent);
    b->setObjectName(name);
    b->setMinimumWidth(char_width(b, chars));
    return b;
}

// Builds a one-line field whose least width is counted in characters, not pixels. The text given
// here is ordinary content that a save reads back, not a placeholder that vanishes.
QLineEdit* entry(const QString& name, const QString& text, int chars, QWidget* parent)
{
    auto* e = new QLineEdit(text, parent);
    e->setObjectName(name);
    e->setMinimumWidth(char_width(e, chars));
    return e;
}

}  // namespace

// build() has to run before update_items(), which reads metal_type_ and refills item_; both are
// null until then. Because closing also deletes the dialog, it must be created with new, and no
// pointer to it may be used once control is back in the event loop after a close.
AddItemDialog::AddItemDialog(const DialogContext& context) : QDialog(context.root), ctx_(context)
{
    setObjectName(QStringLiteral("add_item_dialog"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("Add New Bullion Item"));
    build();
    update_items();
    center_over_root(this, ctx_.root, 750, 850);
}

void AddItemDialog::build()
{
    QGridLayout* grid = scrolling_form(this);
    QWidget* body = grid->parentWidget();
    int row = 0;

    grid->addWidget(form_label(QStringLiteral("Metal Type:"), true, body), row, 0);
    metal_type_ = metal_selector(body, QStringLiteral("metal_type"));
    metal_type_->setMinimumWidth(char_width(metal_type_, 30));
    connect(metal_type_, &QComboBox::activated, this, [this](int) {
        update_items();
        // A custom item is saved under the metal chosen above, unless another category is picked after.
        custom_category_->setCurrentText(metal_type_->currentText());
    });
    grid->addWidget(metal_type_, row++, 1);

    grid->addWidget(form_label(QStringLiteral("Item:"), true, body), row, 0);
    item_ = new QComboBox(body);
    item_->setObjectName(QStringLiteral("item"));
    item_->setEditable(true);
    item_->setInsertPolicy(QComboBox::NoInsert);
    item_->setMinimumWidth(char_width(item_, 30));
    grid->addWidget(item_, row++, 1);

    grid->addWidget(form_label(QStringLiteral("Or enter custom item:"), false, body), row, 0);
    custom_name_ = entry(QStringLiteral("custom_name"), QString(), 40, body);
    grid->addWidget(custom_name_, row++, 1);

    auto* custom_row = new QWidget(body);
    auto* custom_layout = new QHBoxLayout(custom_row);
    custom_layout->setContentsMargins(0, 5, 0, 5);
    custom_layout->addWidget(plain_label(QStringLiteral("Save custom item to category:"), custom_row));
    custom_category_ = metal_selector(custom_row, QStringLiteral("custom_category"));
    custom_category_->setMinimumWidth(char_width(custom_category_, 15));
    custom_layout->addWidget(custom_category_);
    auto* save_custom = button(QStringLiteral("💾 Save as Custom Item"), QStringLiteral("save_custom_button"), 20, custom_row);
    connect(save_custom, &QPushButton::clicked, this, [this] { save_custom_item(); });
    custom_layout->addWidget(save_custom);
    custom_layout->addStretch(1);
    grid->addWidget(custom_row, row++, 0, 1, 2);

    grid->addWidget(form_label(QStringLiteral("Quantity:"), false, body), row, 0);
    quantity_ = quantity_box(body);
    grid->addWidget(quantity_, row++, 1, Qt::AlignLeft);

    grid->addWidget(form_label(QStringLiteral("Weight (grams):"), false, body), row, 0);
    weight_ = entry(QStringLiteral("weight"), QStringLiteral("31.1"), 40, body);
    grid->addWidget(weight_, row++, 1);

    grid->addWidget(form_label(QStringLiteral("Purity (0.999 for 99.9%):"), false, body), row, 0);
    purity_ = entry(QStringLiteral("purity"), QStringLiteral("0.9999"), 40, body);
    grid->addWidget(purity_, row++, 1);

    // What the picked name implies; nothing is filled until it is taken.
    hint_row_ = new PickHintRow(
        [this] {
            return PickHintRow::Named{item_->currentText().toStdString(), metal_type_->currentText().toStdString()};
        },
        ctx_.collection.lists.custom_items, weight_, purity_, body);
    grid->addWidget(hint_row_, row++, 1);
    connect(item_, &QComboBox::currentTextChanged, hint_row_, &PickHintRow::update_hint);
    connect(metal_type_, &QComboBox::currentTextChanged, hint_row_, &PickHintRow::update_hint);

    grid->addWidget(form_label(QStringLiteral("Purchase Price:"), false, body), row, 0);
    auto* price_row = new QWidget(body);
    auto* price_layout = new QHBoxLayout(price_row);
    price_layout->setContentsMargins(0, 0, 0, 0);
    price_layout->setSpacing(5);
    purchase_price_ = entry(QStringLiteral("purchase_price"), QString(), 20, price_row);
    price_layout->addWidget(purchase_price_);
    purchase_currency_ = new QComboBox(price_row);
    purchase_currency_->setObjectName(QStringLiteral("purchase_currency"));
    for (const char* code : kCurrencyCodes)
        purchase_currency_->addItem(QString::fromLatin1(code));
    purchase_currency_->setCurrentText(QString::fromStdString(ctx_.currency));
    purchase_currency_->setMinimumWidth(char_width(purchase_currency_, 10));
    price_layout->addWidget(purchase_currency_);
    price_layout->addStretch(1);
    grid->addWidget(price_row, row++, 1);

    grid->addWidget(form_label(QStringLiteral("Dealer Fee:"), false, body), row, 0);
    purchase_fee_ = entry(QStringLiteral("purchase_fee"), QString(), 40, body);
    purchase_fee_->setPlaceholderText(QStringLiteral("optional, for the whole line, in the purchase currency"));
    grid->addWidget(purchase_fee_, row++, 1);

    grid->addWidget(form_label(QStringLiteral("Purchase Date:"), true, body), row, 0);
    purchase_date_ = entry(QStringLiteral("purchase_date"),
                           QString::fromStdString(local_today()), 40, body);
    grid->addWidget(purchase_date_, row++, 1);
    grid->addWidget(date_hint(body), row++, 1);

    grid->addWidget(form_label(QStringLiteral("📦 Location:"), false, body), row, 0);
    location_ = new LocationPicker(ctx_.collection.lists.locations, ctx_.actions.last_location(), body);
    grid->addWidget(location_, row++, 1);
    grid->addWidget(form_label(QStringLiteral("Serial Number:"), false, body), row, 0);
    serial_number_ = entry(QStringLiteral("serial_number"), QString(), 40, body);
    serial_number_->setPlaceholderText(QStringLiteral("optional: a bar's own number"));
    grid->addWidget(serial_number_, row++, 1);
    tax_exempt_ = new QCheckBox(QStringLiteral("Exempt from capital gains tax"), body);
    tax_exempt_->setObjectName(QStringLiteral("tax_exempt"));
    tax_exempt_->setToolTip(QStringLiteral("Its gains count in the tax year report's exempt total only "
                                           "(legal-tender coins in some countries)."));
    grid->addWidget(tax_exempt_, row++, 1);

    auto* notes_label = form_label(QStringLiteral("Notes:"), true, body);
    grid->addWidget(notes_label, row, 0, Qt::AlignTop);
    notes_ = notes_box(QString(), body);
    grid->addWidget(notes_, row++, 1);
    grading_ = new GradingSection(GradingFields{}, ctx_.currency, ctx_.discreet, {}, body);
    grid->addWidget(grading_, row++, 0, 1, 2);

    grid->addWidget(form_label(QStringLiteral("Invoice/Receipt:"), true, body), row, 0);
    grid->addWidget(attachment_row(QStringLiteral("📎 Attach File"), QStringLiteral("attach_invoice_button"),
                                   invoice_status_, QStringLiteral("invoice_status"),
                                   QStringLiteral("No file selected"), &AddItemDialog::attach_invoice),
                    row++, 1);
    grid->addWidget(form_label(QStringLiteral("Item Image:"), true, body), row, 0);
    grid->addWidget(attachment_row(QStringLiteral("🖼️ Attach Image"), QStringLiteral("attach_image_button"),
                                   image_status_, QStringLiteral("image_status"),
                                   QStringLiteral("No image selected"), &AddItemDialog::attach_image),
                    row++, 1);
    grid->addWidget(form_label(QStringLiteral("Pictures:"), true, body), row, 0, Qt::AlignTop);
    grid->addWidget(new PicturesRow(ctx_.prompts, pending_picture_actions(pictures_, ctx_.actions), body), row++, 1);

    auto* buttons = new QWidget(body);
    auto* button_layout = new QHBoxLayout(buttons);
    button_layout->setContentsMargins(0, 20, 0, 0);
    button_layout->setSpacing(10);
    button_layout->addStretch(1);
    auto* save = button(QStringLiteral("💾 Save Item"), QStringLiteral("save_item_button"), 15, buttons);
    save->setDefault(true);
    connect(save, &QPushButton::clicked, this, [this] { save_item(); });
    button_layout->addWidget(save);
    auto* cancel = button(QStringLiteral("❌ Cancel"), QStringLiteral("cancel_button"), 15, buttons);
    connect(cancel, &QPushButton::clicked, this, [this] { close(); });
    button_layout->addWidget(cancel);
    button_layout->addStretch(1);
    pin_below_form(this, buttons);
    grid->setRowStretch(row, 1);
}

// Shared by the invoice and image lines. The status argument is a reference to a member pointer,
// so the caller's member is set to the new label, and action is the member function the button
// runs. The row starts out as a child of the dialog and passes to the form when the grid takes it
// in.
QWidget* AddItemDialog::attachment_row(const QString& button_text, const QString& button_name, QLabel*& status,
                                       const QString& status_name, const QString& initial,
                                       void (AddItemDialog::*action)())
{
    auto* row = new QWidget(this);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 4, 0, 4);
    auto* attach = button(button_text, button_name, 15, row);
    connect(attach, &QPushButton::clicked, this, [this, action] { (this->*action)(); });
    layout->addWidget(attach);
    status = plain_label(initial, row);
    status->setObjectName(status_name);
    set_text_colour(status, kGrey);
    layout->addWidget(status, 1);
    return row;
}

// Refills the offered names for the chosen metal and keeps whatever the user typed. With "Old
// coin" in the field, clear() empties it, the first addItem() selects that entry and writes its
// name there, index -1 empties it again, and setEditText() puts "Old coin" back. Leaving out
// either of the last two steps would swap the user's text or keep an entry selected that nobody
// picked.
void AddItemDialog::update_items()
{
    const std::string metal = metal_type_->currentText().toStdString();
    // Replacing the choices must leave the typed text as it is.
    const QString typed = item_->currentText();
    item_->clear();
    for (const std::string& name : offered_item_names(metal, ctx_.collection.lists.custom_items))
        item_->addItem(QString::fromStdString(name));
    item_->setCurrentIndex(-1);
    item_->setEditText(typed);
}

// Only remembers the path; the file is copied in save_item(), so closing the dialog without saving
// leaves no copy behind. Picking a second file replaces the first choice.
void AddItemDialog::attach_invoice()
{
    const QString path = ctx_.prompts.open_file(
        this, QStringLiteral("Select Invoice/Receipt"),
        QStringLiteral("All files (*.*);;PDF files (*.pdf);;Image files (*.jpg *.jpeg *.png *.gif)"));
    // A dismissed file dialog gives an empty path and leaves an earlier choice as it was.
    if (path.isEmpty())
        return;
    invoice_path_ = path;
    invoice_status_->setText(QString::fromStdString(short_display_name(path.toStdString())));
    set_text_colour(invoice_status_, kBlack);
}

// Works as attach_invoice() does, with its own path and label, so either attachment can be chosen,
// changed or left out without touching the other.
void AddItemDialog::attach_image()
{
    const QString path = ctx_.prompts.open_file(
        this, QStringLiteral("Select Item Image"),
        QStringLiteral("Image files (*.jpg *.jpeg *.png *.gif *.bmp);;All files (*.*)"));
    if (path.isEmpty())
        return;
    image_path_ = path;
    image_status_->setText(QString::fromStdString(short_display_name(path.toStdString())));
    set_text_colour(image_status_, kBlack);
}

void AddItemDialog::save_custom_item()
{
    Prompts& prompts = ctx_.prompts;
    const std::string name = trim_white_space(custom_name_->text().toStdString());
    if (name.empty()) {
        prompts.error(this, QStringLiteral("Error"), QStringLiteral("Please enter a custom item name"));
        return;
    }
    const std::string category = custom_category_->currentText().toStdString();
    const ParsedNumber weight = parse_real_number(weight_->text().toStdString());
    const ParsedNumber purity = parse_real_number(purity_->text().toStdString());
    if (!weight.ok || !purity.ok) {
        prompts.error(this, QStringLiteral("Error"),
                      QStringLiteral("Please check your inputs. Weight and purity must be numbers."));
        return;
    }
    for (const JsonValue& existing : ctx_.collection.lists.custom_items) {
        const JsonValue* existing_name = existing.find(fields::name);
        if (existing_name && existing_name->is_text() && existing_name->as_text() == name) {
            prompts.information(this, QStringLiteral("Info"),
                                QStringLiteral("'%1' already exists in custom items").arg(QString::fromStdString(name)));
            return;
        }
    }
    JsonValue custom = JsonValue::object();
    custom.set(fields::name, JsonValue::text(name));
    custom.set(fields::metal_type, JsonValue::text(category));
    custom.set(fields::weight, weight.value.to_json());
    custom.set(fields::purity, purity.value.to_json());
    ctx_.collection.add_custom_item(std::move(custom));
    prompts.information(this, QStringLiteral("Success"),
                        QStringLiteral("Saved '%1' to %2 custom items!")
                            .arg(QString::fromStdString(name), QString::fromStdString(category)));
    update_items();
}

void AddItemDialog::save_item()
{
    Prompts& prompts = ctx_.prompts;
    std::string name = trim_white_space(custom_name_->text().toStdString());
    if (name.empty())
        name = item_->currentText().toStdString();
    if (name.empty()) {
        prompts.error(this, QStringLiteral("Error"), QStringLiteral("Please select or enter an item name"));
        return;
    }
    const ItemNumbers numbers = parse_item_numbers({quantity_->text_value().toStdString(),
                                                    weight_->text().toStdString(), purity_->text().toStdString(),
                                                    purchase_price_->text().toStdString()});
    if (!numbers.ok) {
        say_number_problem(prompts, this, numbers, {quantity_, weight_, purity_, purchase_price_});
        return;
    }

    const ParsedFee fee = parse_fee(purchase_fee_->text().toStdString());
    if (!fee.ok) {
        prompts.error(this, QStringLiteral("Error"), QString::fromStdString(fee.error));
        return;
    }
    const std::optional<std::string> purchase_date = checked_purchase_date(prompts, this, purchase_date_);
    if (!purchase_date)
        return;
    const std::optional<GradingCheck> grading = grading_->checked(prompts, this);
    if (!grading)
        return;
    if (!weight_agreed(prompts, this, name, metal_type_->currentText().toStdString(), numbers.weight.as_double()))
        return;

    const std::int64_t id = static_cast<std::int64_t>(ctx_.collection.lists.bullion_items.size()) + 1;
    JsonValue record = new_item_record(id,
                                       {name, metal_type_->currentText().toStdString(),
                                        purchase_currency_->currentText().toStdString(),
                                        *purchase_date, notes_->toPlainText().toStdString()},
                                       numbers, std::time(nullptr));
    // Every file chosen is copied in, and the record names each copy.
    struct PendingCopy {
        std::string source;
        const std::string& folder;
        std::string prefix;
        std::function<void(JsonValue&, const std::string&)> name_in;
    };
    std::vector<PendingCopy> pending;
    const auto as_key = [](const char* key) {
        return [key](JsonValue& r, const std::string& path) { r.set(key, JsonValue::text(path)); };
    };
    if (!invoice_path_.isEmpty())
        pending.push_back({invoice_path_.toStdString(), ctx_.paths.invoices_dir, "invoice", as_key("invoice")});
    if (!image_path_.isEmpty())
        pending.push_back({image_path_.toStdString(), ctx_.paths.images_dir, "image", as_key("image")});
    for (const ItemPicture& picture : pictures_)
        pending.push_back({picture.path, ctx_.paths.images_dir, picture.role,
                           [role = picture.role](JsonValue& r, const std::string& path) {
                               add_item_picture(r, {role, path, 0});
                           }});
    std::vector<std::pair<std::string, std::string>> made;  // copies of this save, with their folders
    for (const PendingCopy& copy_of : pending) {
        const AttachmentCopy copy = copy_attachment_with_progress(this, copy_of.source, copy_of.folder, copy_of.prefix,
                                                                  std::to_string(id), std::time(nullptr));
        if (!copy.ok) {
            // Nothing is added: the copies this save made would only be orphans.
            for (const auto& [path, folder] : made)
                delete_attachment(path, folder);
            if (!copy.cancelled)
                prompts.error(this, QStringLiteral("Error"),
                              QStringLiteral("Could not attach file: ") + QString::fromStdString(copy.error));
            return;
        }
        made.emplace_back(copy.relative_path, copy_of.folder);
        copy_of.name_in(record, copy.relative_path);
    }

    set_purchase_fee(record, fee.value);
    apply_grading(record, grading_->fields(), *grading);
    location_->apply_to(record);
    ctx_.actions.keep_last_location(location_->chosen());
    set_serial_number(record, serial_number_->text().toStdString());
    set_tax_exempt(record, tax_exempt_->isChecked());
    RecordList added;
    added.push_back(std::move(record));
    ctx_.collection.add_items(std::move(added), "Add '" + name + "'");
    close();
    prompts.information(ctx_.root, QStringLiteral("Success"),
                        QStringLiteral("Added %1 to your collection!").arg(QString::fromStdString(name)));
}

}  // namespace velmora
