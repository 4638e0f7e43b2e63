// SPDX-License-Identifier: GPL-3.0-or-later
#include "dialogs/grading_section.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include "platform/prompts.h"
#include "prices/currency.h"
#include "files/local_time.h"
#include "widgets/masked_field.h"
#include "widgets/plain_text.h"

namespace velmora {

// Builds a collapsible part of a form from a set of grading values and reads the edited values
// back. The constructor creates the toggle and the body under it, fills the widgets from the
// record, and starts open when the record has something in it. The widgets hold the only copy of
// the edited state: fields() reads them afresh, and both the verify button and checked() go
// through it, so they judge what is on screen. checked() turns the result of check_grading into
// prompts and returns nothing when the save must stop.
GradingSection::GradingSection(const GradingFields& shown, const std::string& display_currency, bool discreet,
                               std::function<void(const std::string&)> verify, QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("grading_section"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    toggle_ = new QToolButton(this);
    toggle_->setObjectName(QStringLiteral("grading_toggle"));
    toggle_->setText(QStringLiteral("🏅 Grading and Market Value"));
    toggle_->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    toggle_->setCheckable(true);
    toggle_->setAutoRaise(true);
    layout->addWidget(toggle_);

    body_ = new QWidget(this);
    auto* grid = new QGridLayout(body_);
    grid->setContentsMargins(20, 0, 0, 0);
    int row = 0;
    // Captures row by reference, so the rows made here and those written out by hand share one
    // counter; each row must advance it exactly once or widgets overlap.
    auto line = [&](const char* label, const char* name, const std::string& text, const QString& placeholder) {
        grid->addWidget(plain_label(QString::fromUtf8(label), body_), row, 0);
        auto* edit = new QLineEdit(QString::fromStdString(text), body_);
        edit->setObjectName(QString::fromLatin1(name));
        edit->setPlaceholderText(placeholder);
        grid->addWidget(edit, row++, 1);
        return edit;
    };
    grid->addWidget(plain_label(QStringLiteral("Grading Service:"), body_), row, 0);
    service_ = new QComboBox(body_);
    service_->setObjectName(QStringLiteral("grading_service"));
    service_->setEditable(true);
    // The empty first entry lets the user go back to no service. Because the box is editable, a
    // stored service that is not in the list still shows as its text.
    service_->addItem(QString());
    for (const char* service : kGradingServices)
        service_->addItem(QString::fromLatin1(service));
    service_->setCurrentText(QString::fromStdString(shown.service));
    grid->addWidget(service_, row++, 1);
    grade_ = line("Grade:", "grade", shown.grade, QStringLiteral("such as MS-70, PF-69 Ultra Cameo, AU-58"));
    cert_ = line("Certificate Number:", "cert_number", shown.cert_number, QStringLiteral("letters, digits and dashes"));

    grid->addWidget(plain_label(QStringLiteral("Market Value (each):"), body_), row, 0);
    auto* value_row = new QWidget(body_);
    auto* value_layout = new QHBoxLayout(value_row);
    value_layout->setContentsMargins(0, 0, 0, 0);
    auto* value = new MaskedField(QString::fromStdString(shown.value), value_row);
    // The member keeps the plain line edit, while the local pointer keeps the masked type that
    // set_masked and eye_button are called with below.
    value_ = value;
    value_->setObjectName(QStringLiteral("numismatic_value"));
    value_->setPlaceholderText(QStringLiteral("optional, what one piece would fetch"));
    value_layout->addWidget(value_);
    if (discreet) {
        value->set_masked(true);
        value_layout->addWidget(eye_button(value, value_row));
    }
    currency_ = new QComboBox(value_row);
    currency_->setObjectName(QStringLiteral("numismatic_currency"));
    for (const char* code : kCurrencyCodes)
        currency_->addItem(QString::fromLatin1(code));
    const QString currency = QString::fromStdString(shown.currency.empty() ? display_currency : shown.currency);
    // This box is not editable, so setCurrentText would ignore a code it does not list and leave
    // another currency selected. Adding the code first keeps the stored one.
    if (currency_->findText(currency) < 0)
        currency_->addItem(currency);
    currency_->setCurrentText(currency);
    value_layout->addWidget(currency_);
    grid->addWidget(value_row, row++, 1);
    // Today's date is only the placeholder: an untouched field still reads as empty.
    valued_on_ = line("Valued On:", "valued_on", shown.valued_on, QString::fromStdString(local_today()));

    // Without a callback verify_ stays null, so code that uses the button belongs inside this
    // branch.
    if (verify) {
        verify_ = new QPushButton(QStringLiteral("🔎 Verify Certificate"), body_);
        verify_->setObjectName(QStringLiteral("verify_certificate_button"));
        verify_->setToolTip(QStringLiteral("Opens the grading service's public page for this certificate"));
        connect(verify_, &QPushButton::clicked, this, [this, verify] {
            if (const auto url = verify_url(fields()))
                verify(*url);
        });
        // The signals are connected after the fields were filled, so the first state needs the
        // direct call to update() below.
        auto update = [this] { verify_->setEnabled(verify_url(fields()).has_value()); };
        connect(cert_, &QLineEdit::textChanged, this, update);
        connect(service_, &QComboBox::currentTextChanged, this, update);
        update();
        grid->addWidget(verify_, row++, 1, Qt::AlignLeft);
    }
    layout->addWidget(body_);

    connect(toggle_, &QToolButton::toggled, this, [this](bool open) { set_open(open); });
    // The currency is left out because its box shows one even for an empty record. A record with
    // nothing but a currency stays closed.
    const bool filled = !(shown.service.empty() && shown.grade.empty() && shown.cert_number.empty() &&
                          shown.value.empty() && shown.valued_on.empty());
    // Called directly because unchecking a toggle that is already unchecked emits no signal, and
    // the body would then stay visible.
    set_open(filled);
}

// Asks whether the body would show if this section did, so the answer is right even before the
// form itself is on screen.
bool GradingSection::is_open() const { return body_->isVisibleTo(this); }

void GradingSection::set_open(bool open)
{
    // When this changes the state, toggled calls set_open again with the same value; that inner
    // setChecked changes nothing and emits nothing, so the recursion ends there.
    toggle_->setChecked(open);
    toggle_->setArrowType(open ? Qt::DownArrow : Qt::RightArrow);
    body_->setVisible(open);
}

GradingFields GradingSection::fields() const
{
    // The values are matched by position, so their order must follow the members of GradingFields.
    // The text is passed on as typed, without trimming.
    return {service_->currentText().toStdString(), grade_->text().toStdString(), cert_->text().toStdString(),
            value_->text().toStdString(),          currency_->currentText().toStdString(),
            valued_on_->text().toStdString()};
}

std::optional<GradingCheck> GradingSection::checked(Prompts& prompts, QWidget* parent) const
{
    const GradingCheck check = check_grading(fields(), local_today());
    if (!check.ok) {
        prompts.error(parent, QStringLiteral("Error"), QString::fromStdString(check.error));
        return std::nullopt;
    }
    // Reached only when the fields passed. Answering no gives the same empty result as an error,
    // so the caller has one case to handle.
    if (check.question &&
        !prompts.question(parent, QStringLiteral("Unusual Grade"), QString::fromStdString(*check.question)))
        return std::nullopt;
    return check;
}

}  // namespace velmora
