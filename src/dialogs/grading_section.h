// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QWidget>

#include <functional>

#include "catalogue/grading.h"

class QComboBox;
class QLineEdit;
class QPushButton;
class QToolButton;

namespace velmora {

class Prompts;

// "🏅 Grading and Market Value": a section of the Add and Edit Item forms,
// closed until opened (or while the record has something in it).
class GradingSection final : public QWidget {
    Q_OBJECT
public:
    // verify, when given, shows "🔎 Verify Certificate" and is handed the page
    // to open. discreet: the market value is masked until its eye is pressed.
    GradingSection(const GradingFields& shown, const std::string& display_currency, bool discreet,
                   std::function<void(const std::string& url)> verify, QWidget* parent);

    GradingFields fields() const;
    bool is_open() const;
    void set_open(bool open);
    // Checks the fields as the save needs them: an error box naming the
    // field, or the question about an unusual grade; false stops the save.
    std::optional<GradingCheck> checked(Prompts& prompts, QWidget* parent) const;

private:
    QToolButton* toggle_ = nullptr;
    QWidget* body_ = nullptr;
    QComboBox* service_ = nullptr;
    QLineEdit* grade_ = nullptr;
    QLineEdit* cert_ = nullptr;
    QLineEdit* value_ = nullptr;
    QComboBox* currency_ = nullptr;
    QLineEdit* valued_on_ = nullptr;
    QPushButton* verify_ = nullptr;
};

}  // namespace velmora
