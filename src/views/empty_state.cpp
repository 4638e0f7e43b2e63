// SPDX-License-Identifier: GPL-3.0-or-later
#include "views/empty_state.h"

#include <QAbstractScrollArea>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "widgets/plain_text.h"

namespace velmora {

// Places a message inside a table's viewport by giving that viewport a layout, so the message
// stays centred as the table is resized. The viewport must not have a layout already. add_button()
// later puts buttons into the row prepared under the text, which it finds again by object name.
EmptyState::EmptyState(QAbstractScrollArea* table, const QString& message, const QString& name)
    : QWidget(table->viewport())
{
    setObjectName(name);
    auto* centred = new QVBoxLayout(table->viewport());
    centred->addStretch(1);
    centred->addWidget(this, 0, Qt::AlignHCenter);
    // Twice the stretch of the one above: of 300 free pixels, 100 go above the message and 200
    // below.
    centred->addStretch(2);
    auto* column = new QVBoxLayout(this);
    auto* text = plain_label(message, this);
    text->setObjectName(name + QStringLiteral("_text"));
    text->setAlignment(Qt::AlignCenter);
    QFont larger = text->font();
    larger.setPointSizeF(larger.pointSizeF() * 1.3);
    text->setFont(larger);
    column->addWidget(text);
    auto* buttons = new QHBoxLayout;
    buttons->setObjectName(QStringLiteral("buttons"));
    buttons->addStretch(1);
    buttons->addStretch(1);
    column->addLayout(buttons);
}

void EmptyState::add_button(const QString& text, const QString& name, std::function<void()> action)
{
    auto* button = new QPushButton(text, this);
    button->setObjectName(name);
    connect(button, &QPushButton::clicked, this, [action] { action(); });
    auto* buttons = findChild<QHBoxLayout*>(QStringLiteral("buttons"));
    // Inserts before the closing stretch, so the buttons stay centred in the order they were
    // added: the first goes to index 1, the second to index 2.
    buttons->insertWidget(buttons->count() - 1, button);
}

}  // namespace velmora
