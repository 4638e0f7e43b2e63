// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <optional>
#include <string>

class QLabel;
class QLineEdit;
class QWidget;

namespace velmora {

class Prompts;

struct ItemNumbers;

// Says why a number of Add or Edit Item cannot be kept, naming its field
// ("Please check your inputs: Weight: could not convert 'heavy' to a
// number"), and focuses that field with its text selected. fields: the
// quantity, weight, purity and price fields.
void say_number_problem(Prompts& prompts, QWidget* parent, const ItemNumbers& numbers, QWidget* const (&fields)[4]);

// The checks Add and Edit Item make at Save beyond the numbers.

// The purchase date without surrounding spaces when it is a day (or empty);
// else none, after its message in an error box and the field focused with its
// text selected, so the user can type over it.
std::optional<std::string> checked_purchase_date(Prompts& prompts, QWidget* parent, QLineEdit* field);

// Asks "Weight Differs From the Name" when the weight is more than 2 % from
// what the name implies (default No); true when there is nothing to ask or
// the user saves anyway.
bool weight_agreed(Prompts& prompts, QWidget* parent, const std::string& name, const std::string& metal, double weight);

// The line under a stored date that is no day, the field marked beside it.
QLabel* stored_date_warning(QLineEdit* field, const std::string& problem, QWidget* parent);

}  // namespace velmora
