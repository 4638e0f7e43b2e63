// SPDX-License-Identifier: GPL-3.0-or-later
#include "dialogs/location_form.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

#include "collection/collection.h"
#include "platform/prompts.h"
#include "prices/currency.h"
#include "records/item_record.h"
#include "records/location_record.h"
#include "widgets/dialog_support.h"

namespace velmora {
namespace {

// Builds the form for one location and turns what was typed into a stored record. The constructor
// keeps the record being edited in before_ and fills the widgets from it; without an index before_
// stays default-constructed and the same lookups run on it. Save calls save(), which first
// compares the row with before_, then has check_location() build a record from the texts, and only
// then changes the collection. The dialog is accepted only when save() returns true.
QString stored(const JsonValue& record, const char* key)
{
    return QString::fromStdString(field_text(record.find(key)));
}

}  // namespace

LocationForm::LocationForm(const DialogContext& context, std::optional<size_t> editing)
    : QDialog(context.root), ctx_(context), editing_(editing)
{
    if (editing_)
        before_ = ctx_.collection.lists.locations.at(*editing_);
    setWindowTitle(editing_ ? QStringLiteral("✏️ Edit Location") : QStringLiteral("➕ Add Location"));
    setObjectName(QStringLiteral("location_form"));
    QGridLayout* form = scrolling_form(this);
    int row = 0;
    // The label takes column 0 and the field column 1 of the same row: row goes up only in the
    // second statement, so the next call starts one lower.
    auto add = [&](const char* label, QWidget* field) {
        form->addWidget(form_label(QString::fromUtf8(label), true, this), row, 0);
        form->addWidget(field, row++, 1);
    };
    name_ = new QLineEdit(stored(before_, "name"), this);
    name_->setObjectName(QStringLiteral("location_name"));
    add("Name:", name_);
    kind_ = new QComboBox(this);
    kind_->setObjectName(QStringLiteral("location_kind"));
    for (const char* kind : kLocationKinds)
        kind_->addItem(QString::fromUtf8(kind));
    // Without a stored kind the box keeps the first entry of kLocationKinds, which QComboBox makes
    // current when the first item goes in.
    if (const QString kind = stored(before_, "kind"); !kind.isEmpty())
        kind_->setCurrentText(kind);
    add("Kind:", kind_);
    limit_ = new QLineEdit(stored(before_, "insured_limit"), this);
    limit_->setObjectName(QStringLiteral("location_limit"));
    limit_->setPlaceholderText(QStringLiteral("empty: not insured, or not known"));
    add("Insured limit:", limit_);
    currency_ = new QComboBox(this);
    currency_->setObjectName(QStringLiteral("location_currency"));
    for (const char* code : kCurrencyCodes)
        currency_->addItem(QString::fromLatin1(code));
    const QString currency = stored(before_, "insured_currency");
    // A location without a stored currency, such as a new one, starts at the context's currency.
    currency_->setCurrentText(currency.isEmpty() ? QString::fromStdString(ctx_.currency) : currency);
    add("Currency:", currency_);
    policy_ = new QLineEdit(stored(before_, "policy"), this);
    policy_->setObjectName(QStringLiteral("location_policy"));
    add("Policy:", policy_);
    notes_ = notes_box(stored(before_, "notes"), this);
    notes_->setObjectName(QStringLiteral("location_notes"));
    add("Notes:", notes_);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Save | QDialogButtonBox::Cancel, this);
    // A failed save() leaves the form open with the typed text. accept() emits accepted, the
    // signal on which LocationsDialog refills its table.
    connect(buttons, &QDialogButtonBox::accepted, this, [this] {
        if (save())
            accept();
    });
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    pin_below_form(this, buttons);
    center_over_root(this, ctx_.root, 460, 400);
}

bool LocationForm::save()
{
    RecordList& locations = ctx_.collection.lists.locations;
    // The bound is tested before the row is read: with index 2 and two rows left, 2 >= 2 already
    // ends the test.
    if (editing_ && (*editing_ >= locations.size() || !(locations[*editing_] == before_))) {
        ctx_.prompts.warning(this, QStringLiteral("Location Changed"),
                             QStringLiteral("This location changed while the dialog was open. Please open it again."));
        return false;
    }
    // The check gets the other locations only; with the edited row left in, an edit would be set
    // against its own old record.
    RecordList others = locations;
    std::int64_t id = next_location_id(locations);
    if (editing_) {
        others.erase(others.begin() + static_cast<std::ptrdiff_t>(*editing_));
        // An edited location keeps its id, because holdings refer to it by that; the next free id
        // serves only when the record has none.
        id = own_location_id(before_).value_or(id);
    }
    const LocationTexts texts{name_->text().toStdString(),    kind_->currentText().toStdString(),
                              limit_->text().toStdString(),   currency_->currentText().toStdString(),
                              policy_->text().toStdString(), notes_->toPlainText().toStdString()};
    LocationCheck check = check_location(id, texts, others);
    if (check.error) {
        // The field to focus is chosen by the wording: rfind at position 0 is a starts-with test,
        // so a message beginning with "Name" leads to the name box and any other to the limit box.
        // Rewording the messages of check_location() can change where the focus lands.
        ctx_.prompts.warning(this, QStringLiteral("Invalid Location"), QString::fromStdString(*check.error));
        (check.error->rfind("Name", 0) == 0 ? static_cast<QWidget*>(name_) : limit_)->setFocus();
        return false;
    }
    if (editing_) {
        // Keys of the file's that this form does not show stay in their place.
        JsonValue edited = before_;
        for (const JsonMember member : check.record.members())
            edited.set(member.key.str(), member.value);
        // The loop above only sets keys, so a limit cleared in the form would live on from
        // before_. The currency goes with it, as it only describes the limit.
        if (!check.record.contains("insured_limit")) {
            edited.remove("insured_limit");
            edited.remove("insured_currency");
        }
        ctx_.collection.edit_location(*editing_, std::move(edited));
    } else
        ctx_.collection.add_location(std::move(check.record));
    return true;
}

}  // namespace velmora
