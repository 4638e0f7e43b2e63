// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QAbstractSpinBox>

#include <optional>

namespace velmora {

// A whole-number spin box whose arrows stay within their bounds but whose
// text is free: 0, 1001, -3 or 2.5 typed by the user stay as typed, for the
// dialog's own number check to judge. QSpinBox would refuse such text.
class FreeSpinBox final : public QAbstractSpinBox {
    Q_OBJECT
public:
    FreeSpinBox(int minimum, int maximum, QWidget* parent = nullptr);

    QString text_value() const;
    void set_text_value(const QString& text);

    void stepBy(int steps) override;
    QValidator::State validate(QString& input, int& position) const override;
    void fixup(QString& input) const override;

protected:
    StepEnabled stepEnabled() const override;

private:
    // The typed value when it is a whole number, else nothing.
    std::optional<int> typed_value() const;
    int minimum_;
    int maximum_;
};

}  // namespace velmora
