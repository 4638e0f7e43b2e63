// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QWidget>

#include <functional>
#include <string>

#include "json/json_value.h"

class QLabel;
class QLineEdit;
class QPushButton;

namespace velmora {

class Prompts;

// The line under weight and purity in Add and Edit Item: what the name
// implies, with "✔ Use These" to fill the two fields from it.
class PickHintRow final : public QWidget {
    Q_OBJECT
public:
    struct Named {
        std::string name;
        std::string metal;
    };
    PickHintRow(std::function<Named()> named, const RecordList& custom_items, QLineEdit* weight, QLineEdit* purity,
                QWidget* parent);

    void update_hint();
    void use_hint();

private:
    std::function<Named()> named_;
    const RecordList& custom_items_;
    QLineEdit* weight_;
    QLineEdit* purity_;
    QLabel* hint_ = nullptr;
    QPushButton* use_ = nullptr;
};

// Refuses a field: its message in an error box, then the field focused with
// its text selected, so the user can type over it.
void refuse_field(Prompts& prompts, QWidget* parent, QLineEdit* field, const std::string& message);

// Asks "Weight Differs From the Name" when the weight is more than 2 % from
// what the name implies (default No); true when there is nothing to ask or
// the user saves anyway.
bool weight_agreed(Prompts& prompts, QWidget* parent, const std::string& name, const std::string& metal, double weight);

}  // namespace velmora
