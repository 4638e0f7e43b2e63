// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

#include <functional>
#include <optional>

#include "dialogs/dialog_context.h"

namespace velmora {

// Where pieces are kept: the Locations dialog, and moving a holding's pieces
// from the row menu or the Tools menu.
class LocationsController {
public:
    struct Hooks {
        std::function<DialogContext()> dialog_context;
        // The holding selected in the Portfolio tab; with none, says the warning.
        std::function<std::optional<size_t>(const QString&)> selected_item_or_warn;
    };
    explicit LocationsController(Hooks hooks) : hooks_(std::move(hooks)) {}

    void show_locations();
    void move_pieces_selected();
    void show_move_pieces_dialog(size_t item_index);

private:
    Hooks hooks_;
};

}  // namespace velmora
