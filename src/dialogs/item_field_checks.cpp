// SPDX-License-Identifier: GPL-3.0-or-later
#include "dialogs/item_field_checks.h"

#include <QLabel>
#include <QLineEdit>

#include "catalogue/implied_specs.h"
#include "platform/prompts.h"
#include "records/item_record.h"
#include "widgets/dialog_support.h"
#include "widgets/plain_text.h"

namespace velmora {

// Turns the results of the record checks into what the user sees at Save: an error box, a question
// or a marked field. An empty optional or false tells the caller to stop saving, and the typed
// text is left as it was.
std::optional<std::string> checked_purchase_date(Prompts& prompts, QWidget* parent, QLineEdit* field)
{
    const std::string date = field->text().trimmed().toStdString();
    const auto problem = purchase_date_problem(date);
    if (!problem)
        return date;
    prompts.error(parent, QStringLiteral("Error"), QString::fromStdString(*problem));
    field->setFocus(Qt::OtherFocusReason);
    field->selectAll();
    return std::nullopt;
}

// The question is put only when there is a difference to report; without one, the short circuit
// returns true and no box appears.
bool weight_agreed(Prompts& prompts, QWidget* parent, const std::string& name, const std::string& metal, double weight)
{
    const auto question = weight_differs_text(name, metal, weight);
    return !question ||
           prompts.question(parent, QStringLiteral("Weight Differs From the Name"), QString::fromStdString(*question));
}

// Marks the field at once but only returns the label, so the caller still has to place it in a
// layout.
QLabel* stored_date_warning(QLineEdit* field, const std::string& problem, QWidget* parent)
{
    auto* warning = plain_label(QStringLiteral("⚠ ") + QString::fromStdString(problem), parent);
    warning->setObjectName(QStringLiteral("purchase_date_problem"));
    warning->setWordWrap(true);
    set_text_colour(warning, QColor(QString::fromLatin1(kWarningColour)));
    field->setToolTip(QString::fromStdString(problem));
    field->setStyleSheet(QStringLiteral("QLineEdit { border: 2px solid %1; }").arg(QString::fromLatin1(kWarningColour)));
    return warning;
}

// The names, the fields array and numbers.failed share one order: failed == 1 prefixes "Weight: "
// and focuses fields[1]. Outside 0 to 3 the message names no field and the focus stays put.
void say_number_problem(Prompts& prompts, QWidget* parent, const ItemNumbers& numbers, QWidget* const (&fields)[4])
{
    static const char* const kNames[] = {"Quantity", "Weight", "Purity", "Purchase Price"};
    const bool known = numbers.failed >= 0 && numbers.failed < 4;
    prompts.error(parent, QStringLiteral("Error"),
                  QStringLiteral("Please check your inputs: ") +
                      (known ? QString::fromLatin1(kNames[numbers.failed]) + QStringLiteral(": ") : QString()) +
                      QString::fromStdString(numbers.error));
    if (known)
        focus_for_correction(fields[numbers.failed]);
}

}  // namespace velmora
