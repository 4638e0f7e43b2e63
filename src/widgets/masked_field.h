// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QLineEdit>

class QToolButton;

namespace velmora {

// An amount field for discreet mode: masked, it shows "•••••" whatever it
// holds (never a dot per digit) and gives its text to no copy, drag or
// screen reader; typing still works. The eye button beside it shows the
// amount until pressed again.
class MaskedField final : public QLineEdit {
    Q_OBJECT
public:
    MaskedField(const QString& text, QWidget* parent);
    void set_masked(bool masked);
    bool masked() const { return masked_; }
    // What the field shows now.
    QString shown_text() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    bool masked_ = false;
};

// "👁" that shows and hides a masked field's amount, for its row.
QToolButton* eye_button(MaskedField* field, QWidget* parent);

}  // namespace velmora
