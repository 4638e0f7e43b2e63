// SPDX-License-Identifier: GPL-3.0-or-later
#include "views/plain_text.h"

#include <QLabel>
#include <QMessageBox>
#include <QTextDocument>

namespace velmora {

// Helpers that show text literally: labels and message boxes get the plain format, tooltips and
// markup get escaped text.
QLabel* plain_label(const QString& text, QWidget* parent)
{
    auto* label = new QLabel(parent);
    make_plain(label);
    label->setText(text);
    return label;
}

void make_plain(QLabel* label) { label->setTextFormat(Qt::PlainText); }

void make_plain(QMessageBox& box) { box.setTextFormat(Qt::PlainText); }

QString plain_tooltip(const QString& text)
{
    // Converting an empty text would still give paragraph markup, and with it an empty tooltip.
    return text.isEmpty() ? QString() : Qt::convertFromPlainText(text, Qt::WhiteSpaceNormal);
}

QString plain_markup(const QString& text) { return text.toHtmlEscaped(); }

}  // namespace velmora
