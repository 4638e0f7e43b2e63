// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>

class QComboBox;
class QLayout;
class QLineEdit;
class QWidget;

namespace velmora {

// The sale day as typed (today at first, "sale_date"), so that a day that
// does not exist is refused rather than moved to one that does; a button
// beside it picks one from a calendar.
QLineEdit* add_date_field(QWidget* parent, QLayout* row);

// The sale's currency ("sale_currency"): the five codes, chosen at first.
QComboBox* add_currency_choice(QWidget* parent, QLayout* row, const std::string& chosen);

}  // namespace velmora
