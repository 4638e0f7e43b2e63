// SPDX-License-Identifier: GPL-3.0-or-later
#include "dialogs/pick_hint_row.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "catalogue/implied_specs.h"
#include "widgets/dialog_support.h"
#include "widgets/plain_text.h"

namespace velmora {

// Shows the weight and purity that an item's name and metal imply and copies them into the form on
// request. Both update_hint and use_hint ask the named callback and work the hint out again, so no
// stale hint is kept. Edits to weight and purity refresh the row by themselves, but a change of
// name or metal needs a call to update_hint. The custom items are held by reference and must
// outlive the row.
PickHintRow::PickHintRow(std::function<Named()> named, const RecordList& custom_items, QLineEdit* weight,
                         QLineEdit* purity, QWidget* parent)
    : QWidget(parent), named_(std::move(named)), custom_items_(custom_items), weight_(weight), purity_(purity)
{
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 4);
    hint_ = plain_label(QString(), this);
    hint_->setObjectName(QStringLiteral("pick_hint"));
    layout->addWidget(hint_);
    use_ = new QPushButton(QStringLiteral("✔ Use These"), this);
    use_->setObjectName(QStringLiteral("use_hint_button"));
    use_->setMinimumWidth(char_width(use_, 12));
    connect(use_, &QPushButton::clicked, this, [this] { use_hint(); });
    layout->addWidget(use_);
    layout->addStretch(1);
    connect(weight_, &QLineEdit::textChanged, this, [this] { update_hint(); });
    connect(purity_, &QLineEdit::textChanged, this, [this] { update_hint(); });
    hide();
}

void PickHintRow::update_hint()
{
    const Named named = named_();
    const auto hint = pick_hint(named.name, named.metal, custom_items_);
    setVisible(hint.has_value());
    if (!hint)
        return;
    const std::string weight = weight_->text().toStdString();
    const std::string purity = purity_->text().toStdString();
    hint_->setText(QString::fromStdString(hint_text(*hint, weight, purity)));
    const bool matches = hint_matches(*hint, weight, purity);
    if (matches)
        set_text_colour(hint_, kGreen);
    else
        clear_text_colour(hint_);
    // Once the fields agree with the hint there is nothing left to fill in, so the button goes and
    // the green text stays.
    use_->setVisible(!matches);
}

void PickHintRow::use_hint()
{
    const Named named = named_();
    const auto hint = pick_hint(named.name, named.metal, custom_items_);
    if (!hint)
        return;
    // Each setText that changes the text runs update_hint, first with the old purity and then with
    // both new values.
    weight_->setText(QString::fromStdString(hint->weight));
    // A hint without a purity leaves the typed one alone.
    if (!hint->purity.empty())
        purity_->setText(QString::fromStdString(hint->purity));
}

}  // namespace velmora
