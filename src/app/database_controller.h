// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <functional>

#include "app/display_state.h"
#include "dialogs/dialog_context.h"

// Declares the controller between the database tab and the collection. It keeps references to the
// collection, prompts and display state, which therefore have to outlive it, and reaches other
// parts of the program through Hooks.
class QWidget;

namespace velmora {

class Collection;
class DatabaseTab;
class Prompts;

// The custom item database and its tab, the CSV import of holdings and the
// dealer search.
class DatabaseController {
public:
    struct Hooks {
        // Called anew for each dialog, so no context is kept between two of them.
        std::function<DialogContext()> dialog_context;
        std::function<void()> show_invoice_manager;
    };
    DatabaseController(QWidget* root, Prompts& prompts, Collection& collection, const DisplayState& display,
                       Hooks hooks);

    DatabaseTab* make_tab(QWidget* parent);
    void refresh_database_display();
    void show_add_custom_item_dialog();
    void edit_custom_item();
    // Takes a position in the custom item list; one past the end opens nothing.
    void show_edit_custom_item_dialog(size_t index);
    void delete_custom_item();
    void clear_all_custom_items();
    void import_items();
    void show_website_search();

private:
    QWidget* root_;
    Prompts& prompts_;
    Collection& collection_;
    const DisplayState& display_;
    Hooks hooks_;
    DatabaseTab* tab_ = nullptr;
};

}  // namespace velmora
