// SPDX-License-Identifier: GPL-3.0-or-later
// Undo and Redo: every change of the holdings and custom items goes through
// the collection, which keeps it as a command that can be taken back.
#include <QAction>
#include <QKeySequence>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>

#include "app/velmora.h"
#include "views/portfolio_tab.h"

namespace velmora {

void Velmora::create_edit_menu()
{
    QMenu* edit_menu = root->menuBar()->addMenu(QStringLiteral("Edit"));
    edit_menu->setObjectName(QStringLiteral("edit_menu"));
    undo_action_ = edit_menu->addAction(QStringLiteral("Undo"));
    undo_action_->setObjectName(QStringLiteral("undo_action"));
    undo_action_->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Z));
    QObject::connect(undo_action_, &QAction::triggered, root, [this] { undo(); });
    redo_action_ = edit_menu->addAction(QStringLiteral("Redo"));
    redo_action_->setObjectName(QStringLiteral("redo_action"));
    redo_action_->setShortcuts({QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z), QKeySequence(Qt::CTRL | Qt::Key_Y)});
    QObject::connect(redo_action_, &QAction::triggered, root, [this] { redo(); });
    update_undo_actions();
}

void Velmora::update_undo_actions()
{
    if (!undo_action_)
        return;
    // An item's name is shown as it is: a menu would take its "&" for a shortcut mark.
    auto named = [](const char* verb, const std::optional<std::string>& what) {
        return what ? QString::fromLatin1(verb) + QLatin1Char(' ') +
                          QString::fromStdString(*what).replace(QLatin1Char('&'), QStringLiteral("&&"))
                    : QString::fromLatin1(verb);
    };
    undo_action_->setText(named("Undo", collection.undo_name()));
    undo_action_->setEnabled(collection.undo_name().has_value());
    redo_action_->setText(named("Redo", collection.redo_name()));
    redo_action_->setEnabled(collection.redo_name().has_value());
}

void Velmora::undo()
{
    if (const auto name = collection.undo()) {
        refresh_database_display();
        set_status(QStringLiteral("Undone: ") + QString::fromStdString(*name));
    }
}

void Velmora::redo()
{
    if (const auto name = collection.redo()) {
        refresh_database_display();
        set_status(QStringLiteral("Redone: ") + QString::fromStdString(*name));
    }
}

void Velmora::on_collection_changed(const Change& change)
{
    // A big collection is saved while the window goes on; the outcome comes
    // as a background save's does (a failure: a box, and the lists marked
    // unsaved). A small one's is in before anything can change the lists again.
    std::optional<std::future<SaveOutcome>> saved;
    if (collection.saves_in_background())
        collection.save_change();
    else
        saved = collection.save_while_shown();
    if (change.sales)
        count_uncounted_sales();
    if (change.items)
        refresh_display();
    else if (change.sales)
        refresh_history();
    if (saved)
        report_save(saved->get(), false);
    if (change.items) {
        // As after a save made first: the totals, then the notes.
        set_status(QString::fromStdString(main_frame->totals_status()));
        add_storage_note();
    }
    // The Database tab's list is rebuilt by its own actions and its refresh
    // button (and by Undo and Redo), as it always was.
    update_undo_actions();
}

}  // namespace velmora
