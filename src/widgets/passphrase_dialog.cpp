// SPDX-License-Identifier: GPL-3.0-or-later
#include "widgets/passphrase_dialog.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "vault/passphrase_rules.h"

namespace velmora {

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
        form->addRow(QString(), hint_);
    }
    layout->addLayout(form);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    ok_ = buttons->button(QDialogButtonBox::Ok);
    ok_->setObjectName(QStringLiteral("passphrase_ok"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
    connect(first_, &QLineEdit::textChanged, this, [this] { check(); });
    if (second_)
        connect(second_, &QLineEdit::textChanged, this, [this] { check(); });
    check();
}

PassphraseDialog::~PassphraseDialog()
{
    first_->clear();
    if (second_)
        second_->clear();
}

void PassphraseDialog::check()
{
    const std::string first = first_->text().toStdString();
    if (!choose_new_) {
        ok_->setEnabled(!first.empty());
        return;
    }
    const std::string second = second_->text().toStdString();
    const std::optional<std::string> problem = passphrase_problem(first, second);
    std::string hint = passphrase_hint(first);
    if (problem && passphrase_length(first) >= kShortestPassphrase && !second.empty())
        hint += "\n" + *problem;
    hint_->setText(QString::fromStdString(hint));
    ok_->setEnabled(!problem);
}

std::string PassphraseDialog::take_passphrase()
{
    std::string passphrase = first_->text().toStdString();
    first_->clear();
    if (second_)
        second_->clear();
    return passphrase;
}

}  // namespace velmora
