// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>

class QComboBox;
class QGridLayout;
class QHBoxLayout;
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

// The two rows both sale dialogs share, each put on the form's next row
// (row is moved on): "Sale Date:" with its field and calendar button, and
// "Price per Piece:" with the price field given and the sale's currency.
QLineEdit* add_sale_date_row(QGridLayout* grid, int& row, QWidget* body);
struct PriceRow {
    QWidget* widget;
    QHBoxLayout* layout;  // the price field first, the currency after it
    QComboBox* currency;
};
PriceRow add_price_row(QGridLayout* grid, int& row, QWidget* body, QLineEdit* price, const std::string& currency);

}  // namespace velmora
