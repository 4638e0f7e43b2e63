// SPDX-License-Identifier: GPL-3.0-or-later
#include "dialogs/custom_item_dialog.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QPushButton>

#include "platform/prompts.h"
#include "collection/collection.h"
#include "dialogs/dialog_context.h"
#include "catalogue/bullion_catalogue.h"
#include "widgets/dialog_support.h"
#include "records/custom_item_checks.h"
#include "records/item_record.h"
#include "widgets/emoji_fonts.h"
#include "widgets/plain_text.h"
#include "records/record_fields.h"

namespace velmora {

// Shows a four-field form for a custom item and stores the result in the collection. Whether
// edited_index_ holds a value decides everything that differs: the titles, the starting values,
// which check runs and whether an entry is replaced or added. The constructor only reads the
// entry; save passes the field texts to the check and writes only if that returns a record. It
// then refreshes the database display, closes the dialog and reports success over the main window.
CustomItemDialog::CustomItemDialog(const DialogContext& context, std::optional<size_t> edited_index)
    : QDialog(context.root), ctx_(context), edited_index_(edited_index)
{
    const bool editing = edited_index_.has_value();
    setObjectName(QStringLiteral("custom_item_dialog"));
    // Closing destroys the dialog, so it has to be created with new and not touched by its creator
    // after it closes.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(editing ? QStringLiteral("Edit Custom Item") : QStringLiteral("Add Custom Item to Database"));

    auto* grid = new QGridLayout(this);
    grid->setHorizontalSpacing(5);
    grid->setColumnStretch(1, 1);
    auto* heading =
        plain_label(editing ? QStringLiteral("Edit Custom Item") : QStringLiteral("Add New Custom Item"), this);
    heading->setFont(arial_font(14, true));
    grid->addWidget(heading, 0, 0, 1, 2, Qt::AlignHCenter);

    const QFont bold = arial_font(10, true);
    // The pointer into the list serves only to fill the fields here; save looks the entry up again
    // by its index.
    const JsonValue* entry = editing ? &ctx_.collection.lists.custom_items[*edited_index_] : nullptr;
    // The fallbacks apply only when adding, where the form starts as Gold, 31.1 g and 0.9999. When
    // editing, the entry's own values are used and the fallback is ignored.
    auto initial = [&](const char* key, const char* fallback) {
        return QString::fromStdString(entry ? field_text(entry->find(key)) : std::string(fallback));
    };
    auto add_row = [&](int row, const QString& label, bool is_bold, QWidget* field) {
        auto* l = plain_label(label, this);
        if (is_bold)
            l->setFont(bold);
        grid->addWidget(l, row, 0);
        grid->addWidget(field, row, 1);
    };
    name_ = new QLineEdit(initial("name", ""), this);
    name_->setObjectName(QStringLiteral("name"));
    name_->setMinimumWidth(char_width(name_, 40));
    add_row(1, QStringLiteral("Item Name:"), true, name_);
    metal_type_ = new QComboBox(this);
    metal_type_->setObjectName(QStringLiteral("metal_type"));
    for (const char* metal : kMetalTypes)
        metal_type_->addItem(QString::fromUtf8(metal));
    const QString type = initial("metal_type", "Gold");
    // setCurrentText on a list that can't be typed in does nothing for a text it lacks, so an
    // unlisted type is added first. The search is case sensitive: a stored "gold" becomes an entry
    // of its own beside "Gold".
    if (metal_type_->findText(type) < 0)
        metal_type_->addItem(type);
    metal_type_->setCurrentText(type);
    add_row(2, QStringLiteral("Metal Type:"), true, metal_type_);
    weight_ = new QLineEdit(initial("weight", "31.1"), this);
    weight_->setObjectName(QStringLiteral("weight"));
    add_row(3, QStringLiteral("Weight (grams):"), false, weight_);
    purity_ = new QLineEdit(initial("purity", "0.9999"), this);
    purity_->setObjectName(QStringLiteral("purity"));
    add_row(4, QStringLiteral("Purity (0.999 for 99.9%):"), false, purity_);

    auto* buttons = new QHBoxLayout;
    buttons->setContentsMargins(0, 20, 0, 20);
    buttons->addStretch(1);
    auto* save_button =
        new QPushButton(editing ? QStringLiteral("💾 Save Changes") : QStringLiteral("💾 Save to Database"), this);
    save_button->setObjectName(QStringLiteral("save_button"));
    save_button->setDefault(true);
    connect(save_button, &QPushButton::clicked, this, [this] { save(); });
    auto* cancel = cancel_button(this, this);
    buttons->addWidget(save_button);
    buttons->addWidget(cancel);
    buttons->addStretch(1);
    grid->addLayout(buttons, 5, 0, 1, 2);
    // Row 6 is empty and takes the spare height, which keeps the rows above packed together when
    // the window grows.
    grid->setRowStretch(6, 1);

    center_over_root(this, ctx_.root, 500, 300);
}

// The fields are passed on as typed, without parsing here; the check either returns a finished
// record or a title, text and kind for the message.
void CustomItemDialog::save()
{
    Prompts& prompts = ctx_.prompts;
    const CustomItemFields fields{name_->text().toStdString(), metal_type_->currentText().toStdString(),
                                  weight_->text().toStdString(), purity_->text().toStdString()};
    const RecordList& entries = ctx_.collection.lists.custom_items;
    CustomItemCheck check = edited_index_ ? check_custom_item_edit(entries, *edited_index_, fields)
                                          : check_new_custom_item(entries, fields);
    // A refused entry leaves the dialog open with its input intact and the collection unchanged.
    // Any kind other than "warning" is shown as an error.
    if (!check.record) {
        const QString title = QString::fromStdString(check.title);
        const QString text = QString::fromStdString(check.text);
        if (check.kind == "warning")
            prompts.warning(this, title, text);
        else
            prompts.error(this, title, text);
        return;
    }
    // Copied out now, because the add branch below moves the record away and the success message
    // still needs the name.
    const QString name = QString::fromStdString(std::string(check.record->find(fields::name)->as_text()));
    if (edited_index_) {
        // The entry keeps its position and its key order.
        JsonValue entry = ctx_.collection.lists.custom_items[*edited_index_];
        // Only keys present in the checked record are set; others that the stored entry carries
        // survive the edit.
        for (const JsonMember& member : check.record->members())
            entry.set(member.key, member.value);
        ctx_.collection.edit_custom_item(*edited_index_, std::move(entry));
    } else {
        ctx_.collection.add_custom_item(std::move(*check.record));
    }
    ctx_.actions.refresh_database_display();
    close();
    // Placed over the main window, since this dialog has just been closed and can't serve as the
    // parent.
    prompts.information(ctx_.root, QStringLiteral("Success"),
                        edited_index_ ? QStringLiteral("Updated '%1' in custom items database!").arg(name)
                                      : QStringLiteral("Added '%1' to custom items database!").arg(name));
}

}  // namespace velmora
