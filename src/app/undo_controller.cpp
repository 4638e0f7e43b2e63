// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/undo_controller.h"

#include <QAction>
#include <QKeySequence>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>

#include "collection/collection.h"

namespace velmora {

// Carries out undo and redo for the Edit menu and for direct callers by handing them to the
// collection, which holds the history; only the two menu entries are kept here. The collection
// answers with the name of the change it took back or repeated, or with nothing, and only a name
// leads to a refresh and a status text. Undo and redo do not touch the entries themselves, so
// update_actions has to be called whenever the history has changed.
UndoController::UndoController(Collection& collection, Hooks hooks) : collection_(collection), hooks_(std::move(hooks))
{
}

void UndoController::make_menu(QMainWindow* root)
{
    QMenu* edit_menu = root->menuBar()->addMenu(QStringLiteral("Edit"));
    edit_menu->setObjectName(QStringLiteral("edit_menu"));
    undo_action_ = edit_menu->addAction(QStringLiteral("Undo"));
    undo_action_->setObjectName(QStringLiteral("undo_action"));
    undo_action_->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Z));
    // The window is the context of both connections, so they end with it. The menu owns the
    // actions; the pointers kept here only refer to them.
    QObject::connect(undo_action_, &QAction::triggered, root, [this] { undo(); });
    redo_action_ = edit_menu->addAction(QStringLiteral("Redo"));
    redo_action_->setObjectName(QStringLiteral("redo_action"));
    redo_action_->setShortcuts({QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z), QKeySequence(Qt::CTRL | Qt::Key_Y)});
    QObject::connect(redo_action_, &QAction::triggered, root, [this] { redo(); });
    update_actions();
}

void UndoController::update_actions()
{
    // Does nothing before make_menu has run. Both entries are made before the first call from
    // there, so testing one covers the other.
    if (!undo_action_)
        return;
    // An item's name is shown as it is: a menu would take its "&" for a shortcut mark.
    auto named = [](const char* verb, const std::optional<std::string>& what) {
        // Only the name is escaped, not the verb: "Bar & Coin" gives "Undo Bar && Coin", which the
        // menu shows with a single "&". Without a name the bare verb stays.
        return what ? QString::fromLatin1(verb) + QLatin1Char(' ') +
                          QString::fromStdString(*what).replace(QLatin1Char('&'), QStringLiteral("&&"))
                    : QString::fromLatin1(verb);
    };
    undo_action_->setText(named("Undo", collection_.undo_name()));
    undo_action_->setEnabled(collection_.undo_name().has_value());
    redo_action_->setText(named("Redo", collection_.redo_name()));
    redo_action_->setEnabled(collection_.redo_name().has_value());
}

void UndoController::undo()
{
    // With nothing to undo the display and the status text stay as they are. The name goes in
    // unescaped, since this text is not a menu entry.
    if (const auto name = collection_.undo()) {
        hooks_.refresh_database_display();
        hooks_.set_status(QStringLiteral("Undone: ") + QString::fromStdString(*name));
    }
}

void UndoController::redo()
{
    if (const auto name = collection_.redo()) {
        hooks_.refresh_database_display();
        hooks_.set_status(QStringLiteral("Redone: ") + QString::fromStdString(*name));
    }
}

}  // namespace velmora
