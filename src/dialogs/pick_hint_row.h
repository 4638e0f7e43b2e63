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

}  // namespace velmora
