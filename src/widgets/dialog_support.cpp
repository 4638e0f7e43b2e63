// SPDX-License-Identifier: GPL-3.0-or-later
#include "widgets/dialog_support.h"

#include <QApplication>
#include <QDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QAbstractSpinBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QVBoxLayout>

#include <algorithm>

#include "widgets/free_spin_box.h"
#include "widgets/readable_colours.h"
#include "widgets/emoji_fonts.h"
#include "widgets/plain_text.h"

namespace velmora {

QSize fit_to_screen(QSize wanted, const QRect& available)
{
    return {std::min(wanted.width(), available.width() * 9 / 10), std::min(wanted.height(), available.height() * 9 / 10)};
}

void center_over_root(QDialog* dialog, QWidget* root, int width, int height)
{
    // A dialog larger than the screen (a small one, or a scale factor of 2)
    // takes the screen's size; its form scrolls.
    const QRect screen = root->screen() ? root->screen()->availableGeometry() : QRect();
    if (screen.isValid()) {
        const QSize fitted = fit_to_screen(QSize(width, height), screen);
        width = fitted.width();
        height = fitted.height();
    }
    dialog->resize(width, height);
    dialog->setWindowModality(Qt::ApplicationModal);
    const QRect frame = root->geometry();
    // Floor division, also for a main window smaller than the dialog.
    const auto half_floor = [](int value) { return value >= 0 ? value / 2 : -((-value + 1) / 2); };
    int x = frame.x() + half_floor(frame.width() - width);
    int y = frame.y() + half_floor(frame.height() - height);
    if (screen.isValid()) {
        // The dialog's frame is not known before it is shown: the main window's is the best guess.
        const QSize frame_extra = root->frameGeometry().size() - root->geometry().size();
        x = std::clamp(x, screen.left(), std::max(screen.left(), screen.right() + 1 - width - frame_extra.width()));
        y = std::clamp(y, screen.top(), std::max(screen.top(), screen.bottom() + 1 - height - frame_extra.height()));
    }
    dialog->move(x, y);
}

QWidget* scrolling_body(QWidget* owner, const QString& scroll_name)
{
    auto* outer = new QVBoxLayout(owner);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* scroll = new QScrollArea(owner);
    scroll->setObjectName(scroll_name);
    scroll->setWidgetResizable(true);
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    outer->addWidget(scroll);
    auto* body = new QWidget(scroll);
    scroll->setWidget(body);
    return body;
}

QGridLayout* scrolling_form(QDialog* dialog)
{
    QWidget* body = scrolling_body(dialog, QStringLiteral("form_scroll"));
    auto* grid = new QGridLayout(body);
    grid->setContentsMargins(20, 20, 20, 20);
    grid->setHorizontalSpacing(5);
    grid->setColumnStretch(1, 1);
    return grid;
}

void pin_below_form(QDialog* dialog, QWidget* buttons)
{
    buttons->layout()->setContentsMargins(0, 8, 0, 10);
    dialog->layout()->addWidget(buttons);
}

int char_width(const QWidget* widget, int n)
{
    return widget->fontMetrics().averageCharWidth() * n;
}

QPushButton* cancel_button(QDialog* dialog, QWidget* parent)
{
    auto* cancel = new QPushButton(QStringLiteral("❌ Cancel"), parent);
    cancel->setObjectName(QStringLiteral("cancel_button"));
    QObject::connect(cancel, &QPushButton::clicked, dialog, [dialog] { dialog->close(); });
    return cancel;
}

void focus_for_correction(QWidget* field)
{
    if (!field)
        return;
    field->setFocus(Qt::OtherFocusReason);
    if (auto* line = qobject_cast<QLineEdit*>(field))
        line->selectAll();
    else if (auto* spin = qobject_cast<QAbstractSpinBox*>(field))
        spin->selectAll();
}

QFont bold_label_font()
{
    return arial_font(11, true);
}

FreeSpinBox* quantity_box(QWidget* parent)
{
    auto* box = new FreeSpinBox(1, 1000, parent);
    box->setObjectName(QStringLiteral("quantity"));
    box->setFixedWidth(char_width(box, 10) + 30);
    return box;
}

QPlainTextEdit* notes_box(const QString& text, QWidget* parent)
{
    auto* box = new QPlainTextEdit(text, parent);
    box->setObjectName(QStringLiteral("notes"));
    box->setMinimumWidth(char_width(box, 40));
    box->setFixedHeight(box->fontMetrics().lineSpacing() * 5 + 12);
    box->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    box->setTabChangesFocus(true);  // Tab moves on; Enter still starts a new line
    return box;
}

QLabel* date_hint(QWidget* parent)
{
    auto* hint = plain_label(QStringLiteral("Format: YYYY-MM-DD"), parent);
    hint->setFont(arial_font(8));
    return hint;
}

QLabel* form_label(const QString& text, bool bold, QWidget* parent)
{
    auto* label = plain_label(text, parent);
    if (bold)
        label->setFont(bold_label_font());
    return label;
}

QColor lightest_background()
{
    // Tab pages and group boxes are drawn a little lighter than the window
    // in the dark theme: a text readable there is readable on the window too.
    const QColor window = QApplication::palette().color(QPalette::Window);
    const QColor panel = window.lighter(170);
    return is_dark(QApplication::palette()) && contrast_ratio(panel, Qt::black) > contrast_ratio(window, Qt::black)
               ? panel
               : window;
}

void set_text_colour(QLabel* label, const QColor& colour)
{
    // The colour as the light themes show it is kept, so that a change of
    // theme can draw the label again in the tint that theme needs.
    label->setProperty(kTextColourProperty, colour);
    // Only the text colour is the label's own; the rest follows the theme.
    QPalette palette;
    palette.setResolveMask(0);
    palette.setColor(QPalette::WindowText, readable_on(colour, lightest_background()));
    label->setPalette(palette);
}

void clear_text_colour(QLabel* label)
{
    label->setProperty(kTextColourProperty, QVariant());
    label->setPalette(QPalette());
}

void recolour_texts()
{
    for (QWidget* widget : QApplication::allWidgets()) {
        auto* label = qobject_cast<QLabel*>(widget);
        const QVariant colour = label ? label->property(kTextColourProperty) : QVariant();
        if (colour.isValid())
            set_text_colour(label, colour.value<QColor>());
    }
}

QHBoxLayout* field_row(QWidget* row)
{
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(5);
    return layout;
}

}  // namespace velmora
