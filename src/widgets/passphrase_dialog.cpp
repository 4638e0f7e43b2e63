// SPDX-License-Identifier: GPL-3.0-or-later
#include "widgets/passphrase_dialog.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include "vault/passphrase_rules.h"
#include "vault/sealed_stream.h"

namespace velmora {

// Builds the form and keeps OK in step with what is typed. Each edit of a field runs check(),
// which turns OK on or off and, for a new passphrase, rewrites the hint. After accepting, the
// caller collects the text with take_passphrase(), and the destructor overwrites whatever is still
// in the fields. second_ and hint_ stay null unless choose_new is set, so code shared by both
// modes must allow for that.
PassphraseDialog::PassphraseDialog(QWidget* parent, const QString& title, bool choose_new)
    : QDialog(parent), choose_new_(choose_new)
{
    setWindowTitle(title);
    setObjectName(QStringLiteral("passphrase_dialog"));
    auto* layout = new QVBoxLayout(this);
    auto* intro = new QLabel(choose_new ? QStringLiteral("Choose a passphrase for this backup. It is not kept anywhere: "
                                                         "without it the backup cannot be opened.")
                                        : QStringLiteral("The passphrase the backup was written with:"),
                             this);
    intro->setWordWrap(true);
    layout->addWidget(intro);
    auto* form = new QFormLayout;
    first_ = new QLineEdit(this);
    first_->setObjectName(QStringLiteral("passphrase"));
    first_->setEchoMode(QLineEdit::Password);
    first_->setMinimumWidth(320);
    form->addRow(QStringLiteral("Passphrase:"), first_);
    if (choose_new) {
        second_ = new QLineEdit(this);
        second_->setObjectName(QStringLiteral("passphrase_again"));
        second_->setEchoMode(QLineEdit::Password);
        form->addRow(QStringLiteral("Again:"), second_);
        hint_ = new QLabel(this);
        hint_->setObjectName(QStringLiteral("passphrase_hint"));
        hint_->setTextFormat(Qt::PlainText);
        // Wrapped, never cut at the dialog's edge.
        hint_->setWordWrap(true);
        form->addRow(QString(), hint_);
    }
    auto* show = new QCheckBox(QStringLiteral("Show the passphrase"), this);
    show->setObjectName(QStringLiteral("show_passphrase"));
    connect(show, &QCheckBox::toggled, this, [this](bool on) {
        // second_ is null when an existing backup is opened, so the loop has to skip it.
        for (QLineEdit* field : {first_, second_})
            if (field)
                field->setEchoMode(on ? QLineEdit::Normal : QLineEdit::Password);
    });
    form->addRow(QString(), show);
    form->setRowWrapPolicy(QFormLayout::WrapLongRows);
    layout->addLayout(form);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    ok_ = buttons->button(QDialogButtonBox::Ok);
    ok_->setObjectName(QStringLiteral("passphrase_ok"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
    // Connected only after ok_ is set, because check() uses it without a null test.
    connect(first_, &QLineEdit::textChanged, this, [this] { check(); });
    if (second_)
        connect(second_, &QLineEdit::textChanged, this, [this] { check(); });
    // No textChanged has come yet, so this first call is what turns OK off for the empty fields.
    check();
}

namespace {

// Replaces a field's text the way that also drops its undo history (clear()
// keeps the removed text there to be undone). Qt frees, but cannot be made
// to overwrite, the buffer the text was in.
void forget_text(QLineEdit* field)
{
    if (!field)
        return;
    // Without the blocker both setText calls below would run check() and change OK and the hint
    // for the filler text.
    const QSignalBlocker quiet(field);
    field->setText(QString(field->text().size(), QLatin1Char('x')));
    field->setText(QString());
}

}  // namespace

// Covers Cancel and closing too, where nobody took the text. The fields are child widgets, deleted
// only later by the base class, so they are still valid here.
PassphraseDialog::~PassphraseDialog()
{
    forget_text(first_);
    forget_text(second_);
}

void PassphraseDialog::check()
{
    std::string first = first_->text().toStdString();
    if (!choose_new_) {
        ok_->setEnabled(!first.empty());
        wipe_secret(first);
        return;
    }
    // From here on choose_new_ is true, so second_ and hint_ exist.
    std::string second = second_->text().toStdString();
    const std::optional<std::string> problem = passphrase_problem(first, second);
    std::string hint = passphrase_hint(first);
    // The problem is spelled out only once the first field is long enough and the second has been
    // started, so nobody is told of a mismatch before typing it again. OK stays off meanwhile, as
    // it follows the problem alone.
    if (problem && passphrase_length(first) >= kShortestPassphrase && !second.empty())
        hint += "\n" + *problem;
    wipe_secret(first);
    wipe_secret(second);
    hint_->setText(QString::fromStdString(hint));
    ok_->setEnabled(!problem);
}

// Copies the text before emptying the fields, so a second call returns an empty string. OK and the
// hint keep their state, since forget_text() blocks the signals.
std::string PassphraseDialog::take_passphrase()
{
    std::string passphrase = first_->text().toStdString();
    forget_text(first_);
    forget_text(second_);
    return passphrase;
}

}  // namespace velmora
