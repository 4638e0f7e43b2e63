// SPDX-License-Identifier: GPL-3.0-or-later
#include "widgets/free_spin_box.h"

#include <QLineEdit>

#include <algorithm>

namespace velmora {

// Keeps the number as plain text in the line edit, with no separate value member, and applies the
// bounds only when stepping. typed_value reads that text afresh for stepBy and stepEnabled, while
// validate and fixup let anything typed stand.
FreeSpinBox::FreeSpinBox(int minimum, int maximum, QWidget* parent)
    : QAbstractSpinBox(parent), minimum_(minimum), maximum_(maximum)
{
    setCorrectionMode(QAbstractSpinBox::CorrectToPreviousValue);
    setKeyboardTracking(true);
    setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    set_text_value(QString::number(minimum));
}

QString FreeSpinBox::text_value() const { return lineEdit()->text(); }

void FreeSpinBox::set_text_value(const QString& text)
{
    lineEdit()->setText(text);
    update();
}

std::optional<int> FreeSpinBox::typed_value() const
{
    bool ok = false;
    const int value = text_value().trimmed().toInt(&ok);
    if (!ok)
        return std::nullopt;
    return value;
}

void FreeSpinBox::stepBy(int steps)
{
    // From text that is no whole number, the arrows start at the lower bound.
    const int current = typed_value().value_or(minimum_ - (steps > 0 ? 1 : 0));
    // Added as long long, since a typed number near the int limit would overflow. With bounds 1 to
    // 1000, "abc" stepped up gives 0 + 1 = 1, and 5000 stepped down gives 4999, clamped to 1000.
    const long long next = static_cast<long long>(current) + steps;
    set_text_value(QString::number(std::clamp<long long>(next, minimum_, maximum_)));
    lineEdit()->selectAll();
}

QAbstractSpinBox::StepEnabled FreeSpinBox::stepEnabled() const
{
    const auto value = typed_value();
    if (!value)
        return StepUpEnabled | StepDownEnabled;
    StepEnabled enabled = StepNone;
    // A typed 1001 leaves just the down arrow on, which leads back into the range.
    if (*value < maximum_)
        enabled |= StepUpEnabled;
    if (*value > minimum_)
        enabled |= StepDownEnabled;
    return enabled;
}

QValidator::State FreeSpinBox::validate(QString&, int&) const { return QValidator::Acceptable; }

void FreeSpinBox::fixup(QString&) const {}

}  // namespace velmora
