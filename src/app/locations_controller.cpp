// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/locations_controller.h"

#include "dialogs/locations_dialog.h"
#include "dialogs/move_pieces_dialog.h"

namespace velmora {

void LocationsController::show_locations()
{
    auto* dialog = new LocationsDialog(hooks_.dialog_context());
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->show();
}

void LocationsController::move_pieces_selected()
{
    const std::optional<size_t> index = hooks_.selected_item_or_warn(QStringLiteral("Please select an item to move"));
    if (!index)
        return;
    show_move_pieces_dialog(*index);
}

void LocationsController::show_move_pieces_dialog(size_t item_index)
{
    auto* dialog = new MovePiecesDialog(hooks_.dialog_context(), item_index);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->show();
}

}  // namespace velmora
