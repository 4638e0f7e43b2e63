// SPDX-License-Identifier: GPL-3.0-or-later
#include "widgets/plain_text.h"

#include <QLabel>
#include <QMessageBox>
#include <QTextDocument>

namespace velmora {

QLabel* plain_label(const QString& text, QWidget* parent)
{
    auto* label = new QLabel(parent);
    label->setTextFormat(Qt::PlainText);
    label->setText(text);
    return label;
}

void make_plain(QMessageBox& box) { box.setTextFormat(Qt::PlainText); }

QString plain_tooltip(const QString& text)
{
    // Qt decides by the same test whether a tooltip is markup: text it would
    // take as plain stays as it is.
    return Qt::mightBeRichText(text) ? Qt::convertFromPlainText(text, Qt::WhiteSpaceNormal) : text;
}

QString plain_markup(const QString& text) { return text.toHtmlEscaped(); }

}  // namespace velmora
