// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <vector>

#include "dialogs/dialog_context.h"
#include "dialogs/pictures_row.h"

namespace velmora {

// Edit Item: each picture added is copied into the picture folder and named
// by the holding at once; each removal is an undoable change whose file goes
// once it can no longer be undone and nothing else names it.
PicturesRow::Actions held_picture_actions(const DialogContext& context, size_t record_index, QWidget* dialog);

// Add Item: the files chosen, kept until the holding is saved.
PicturesRow::Actions pending_picture_actions(std::vector<ItemPicture>& pending, AppActions& actions);

}  // namespace velmora
