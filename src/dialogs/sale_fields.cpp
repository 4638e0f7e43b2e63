// SPDX-License-Identifier: GPL-3.0-or-later
#include "dialogs/sale_fields.h"

#include <QCalendarWidget>
#include <QComboBox>
#include <QDate>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QToolButton>

#include "files/local_time.h"
#include "prices/currency.h"
#include "widgets/dialog_support.h"

namespace velmora {

// The date as typed, so that a day that does not exist is refused rather
// than moved to one that does; the button picks one from a calendar.
QLineEdit* add_date_field(QWidget* parent, QLayout* row)
{
    auto* field = new QLineEdit(QString::fromStdString(local_today()), parent);
    field->setObjectName(QStringLiteral("sale_date"));
    field->setPlaceholderText(QStringLiteral("YYYY-MM-DD"));
    // Ten characters are the full length of a date such as 2024-03-05.
    field->setMaxLength(10);
    field->setMinimumWidth(char_width(field, 12));
    row->addWidget(field);
    auto* pick = new QToolButton(parent);
    pick->setObjectName(QStringLiteral("sale_date_calendar"));
    pick->setText(QStringLiteral("📅"));
    pick->setToolTip(QStringLiteral("Pick the day from a calendar"));
    row->addWidget(pick);
    // The field is the context of the connection, so the handler goes when the field does.
    QObject::connect(pick, &QToolButton::clicked, field, [field, pick] {
        // Each press makes a new calendar, which as a popup closes on a click outside it and is
        // then deleted.
        auto* calendar = new QCalendarWidget(field);
        calendar->setWindowFlags(Qt::Popup);
        calendar->setAttribute(Qt::WA_DeleteOnClose);
        // A text that is no real date, such as 2024-02-30, leaves the calendar on its own starting
        // day; the text itself is not changed.
        if (const QDate typed = QDate::fromString(field->text(), Qt::ISODate); typed.isValid())
            calendar->setSelectedDate(typed);
        // The picked day is written as ISO text, the form the placeholder shows. setText() emits
        // textChanged, so whoever listens to the field learns of it as if it had been typed.
        QObject::connect(calendar, &QCalendarWidget::clicked, field, [field, calendar](QDate day) {
            field->setText(day.toString(Qt::ISODate));
            calendar->close();
        });
        // A popup is placed in screen coordinates, so the button's lower left corner is mapped to
        // them first.
        calendar->move(pick->mapToGlobal(QPoint(0, pick->height())));
        calendar->show();
    });
    return field;
}

QComboBox* add_currency_choice(QWidget* parent, QLayout* row, const std::string& chosen)
{
    auto* currency = new QComboBox(parent);
    currency->setObjectName(QStringLiteral("sale_currency"));
    for (const char* code : kCurrencyCodes)
        currency->addItem(QString::fromLatin1(code));
    // The box is not editable, so a code missing from the list changes nothing and the first one
    // stays chosen.
    currency->setCurrentText(QString::fromStdString(chosen));
    row->addWidget(currency);
    return currency;
}

QLineEdit* add_sale_date_row(QGridLayout* grid, int& row, QWidget* body)
{
    grid->addWidget(form_label(QStringLiteral("Sale Date:"), true, body), row, 0);
    auto* date_row = new QWidget(body);
    auto* date_layout = field_row(date_row);
    QLineEdit* field = add_date_field(date_row, date_layout);
    date_layout->addStretch(1);
    // The label used the same row number; only this second widget moves it on, so the caller's
    // next row starts below.
    grid->addWidget(date_row, row++, 1);
    return field;
}

PriceRow add_price_row(QGridLayout* grid, int& row, QWidget* body, QLineEdit* price, const std::string& currency)
{
    grid->addWidget(form_label(QStringLiteral("Price per Piece:"), true, body), row, 0);
    PriceRow made{new QWidget(body), nullptr, nullptr};
    made.layout = field_row(made.widget);
    // The caller makes the price field and keeps its pointer; here it moves under this row's
    // widget, which owns it from then on.
    price->setParent(made.widget);
    price->setObjectName(QStringLiteral("sale_price"));
    price->setMinimumWidth(char_width(price, 20));
    made.layout->addWidget(price);
    made.currency = add_currency_choice(made.widget, made.layout, currency);
    made.layout->addStretch(1);
    grid->addWidget(made.widget, row++, 1);
    return made;
}

}  // namespace velmora
