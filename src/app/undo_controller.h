// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

#include <functional>

class QAction;
class QMainWindow;

namespace velmora {

class Collection;

// Undo and Redo of the newest change of the holdings and custom items, and
// the Edit menu that names them after what they would do.
class UndoController {
public:
    struct Hooks {
        std::function<void()> refresh_database_display;
        std::function<void(const QString&)> set_status;
    };
    UndoController(Collection& collection, Hooks hooks);

    void make_menu(QMainWindow* root);
    void undo();
    void redo();
    // Names the entries after the change now at the top of each list.
    void update_actions();

private:
    Collection& collection_;
    Hooks hooks_;
    QAction* undo_action_ = nullptr;
    QAction* redo_action_ = nullptr;
};

}  // namespace velmora
