// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/prompts.h"

#include <QAbstractButton>
#include <QFileDialog>
#include <QMessageBox>

#include "widgets/plain_text.h"

namespace velmora {
namespace {

// Box texts often hold item names, file names and server replies: shown
// as plain text, never read as markup.
QMessageBox::StandardButton show_box(QWidget* parent, QMessageBox::Icon icon, const QString& title,
                                     const QString& text, QMessageBox::StandardButtons buttons,
                                     QMessageBox::StandardButton default_button, const QString& yes_text = {},
                                     const QString& no_text = {})
{
    QMessageBox box(icon, title, text, buttons, parent);
    make_plain(box);
    box.setDefaultButton(default_button);
    if (!yes_text.isEmpty() && box.button(QMessageBox::Yes))
        box.button(QMessageBox::Yes)->setText(yes_text);
    if (!no_text.isEmpty() && box.button(QMessageBox::No))
        box.button(QMessageBox::No)->setText(no_text);
    return static_cast<QMessageBox::StandardButton>(box.exec());
}

}  // namespace

void QtPrompts::information(QWidget* parent, const QString& title, const QString& text)
{
    show_box(parent, QMessageBox::Information, title, text, QMessageBox::Ok, QMessageBox::Ok);
}

void QtPrompts::warning(QWidget* parent, const QString& title, const QString& text)
{
    show_box(parent, QMessageBox::Warning, title, text, QMessageBox::Ok, QMessageBox::Ok);
}

void QtPrompts::error(QWidget* parent, const QString& title, const QString& text)
{
    show_box(parent, QMessageBox::Critical, title, text, QMessageBox::Ok, QMessageBox::Ok);
}

bool QtPrompts::question(QWidget* parent, const QString& title, const QString& text)
{
    // Every question of the application deletes or replaces data: Enter
    // alone must not do that.
    return show_box(parent, QMessageBox::Question, title, text, QMessageBox::Yes | QMessageBox::No,
                    QMessageBox::No) == QMessageBox::Yes;
}

bool QtPrompts::question_with(QWidget* parent, const QString& title, const QString& text, const QString& yes_text)
{
    return show_box(parent, QMessageBox::Question, title, text, QMessageBox::Yes | QMessageBox::No, QMessageBox::No,
                    yes_text) == QMessageBox::Yes;
}

bool QtPrompts::choose(QWidget* parent, const QString& title, const QString& text, const QString& first,
                       const QString& second)
{
    return show_box(parent, QMessageBox::Warning, title, text, QMessageBox::Yes | QMessageBox::No, QMessageBox::No,
                    first, second) == QMessageBox::Yes;
}

QString QtPrompts::open_file(QWidget* parent, const QString& title, const QString& filters)
{
    return QFileDialog::getOpenFileName(parent, title, QString(), filters);
}

QString QtPrompts::save_file(QWidget* parent, const QString& title, const QString& default_suffix,
                             const QString& filters)
{
    QFileDialog dialog(parent, title, QString(), filters);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setDefaultSuffix(default_suffix);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    return dialog.selectedFiles().constFirst();
}

}  // namespace velmora
