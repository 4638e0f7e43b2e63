// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/prompts.h"

#include <QFileDialog>
#include <QMessageBox>

namespace velmora {

// Puts the application's prompts on screen as modal Qt message boxes and file dialogs. Each call
// blocks until the user answers, with an event loop running meanwhile, so timers and queued
// results can still be handled before it returns. Callers get plain values back: a bool or a path.
void QtPrompts::information(QWidget* parent, const QString& title, const QString& text)
{
    QMessageBox::information(parent, title, text);
}

void QtPrompts::warning(QWidget* parent, const QString& title, const QString& text)
{
    QMessageBox::warning(parent, title, text);
}

void QtPrompts::error(QWidget* parent, const QString& title, const QString& text)
{
    QMessageBox::critical(parent, title, text);
}

bool QtPrompts::question(QWidget* parent, const QString& title, const QString& text)
{
    // Every question of the application deletes or replaces data: Enter
    // alone must not do that.
    return QMessageBox::question(parent, title, text, QMessageBox::Yes | QMessageBox::No, QMessageBox::No) ==
           QMessageBox::Yes;
}

// Cancelling gives a null string, so callers test for an empty path.
QString QtPrompts::open_file(QWidget* parent, const QString& title, const QString& filters)
{
    return QFileDialog::getOpenFileName(parent, title, QString(), filters);
}

QString QtPrompts::save_file(QWidget* parent, const QString& title, const QString& default_suffix,
                             const QString& filters)
{
    QFileDialog dialog(parent, title, QString(), filters);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    // The suffix is added only to a name typed without one: with "csv", "sales" becomes
    // "sales.csv".
    dialog.setDefaultSuffix(default_suffix);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    return dialog.selectedFiles().constFirst();
}

}  // namespace velmora
