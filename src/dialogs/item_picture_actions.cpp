// SPDX-License-Identifier: GPL-3.0-or-later
#include "dialogs/item_picture_actions.h"

#include <algorithm>
#include <ctime>

#include "collection/collection.h"
#include "dialogs/attachment_copier.h"
#include "files/data_files.h"
#include "platform/prompts.h"
#include "records/item_record.h"
#include "records/record_fields.h"

namespace velmora {

// Supplies the callbacks a pictures row works with, in two forms. For a stored holding they read
// and change the collection itself, finding the record by its index on each call. For a holding
// not yet saved they work on the caller's vector, so nothing is copied or recorded until later. In
// both, a picture's place says which one a removal means.
PicturesRow::Actions held_picture_actions(const DialogContext& context, size_t record_index, QWidget* dialog)
{
    PicturesRow::Actions actions;
    actions.pictures = [ctx = context, record_index] {
        const RecordList& items = ctx.collection.lists.bullion_items;
        // An index past the end gives an empty list instead of reading outside the records.
        return record_index < items.size() ? item_pictures(items[record_index]) : std::vector<ItemPicture>{};
    };
    actions.add = [ctx = context, record_index, dialog](const ItemPicture& chosen) {
        if (record_index >= ctx.collection.lists.bullion_items.size())
            return;
        const std::string id = field_text(ctx.collection.lists.bullion_items[record_index].find(fields::id));
        const AttachmentCopy copy = copy_attachment_with_progress(dialog, chosen.path, ctx.paths.images_dir,
                                                                  chosen.role, id, std::time(nullptr));
        if (copy.cancelled)
            return;
        // A cancelled copy ends silently above; a failed one is reported, and neither touches the
        // record.
        if (!copy.ok) {
            ctx.prompts.error(dialog, QStringLiteral("Error"),
                              QStringLiteral("Could not attach file: ") + QString::fromStdString(copy.error));
            return;
        }
        // Looked up again: the window stayed live while the file was copied.
        JsonValue edited = ctx.collection.lists.bullion_items[record_index];
        // The picture is added to a copy, and edit_item receives the whole changed record.
        add_item_picture(edited, {chosen.role, copy.relative_path, 0});
        ctx.collection.edit_item(record_index, std::move(edited));
    };
    actions.remove = [ctx = context, record_index, dialog](const ItemPicture& picture) {
        // The refusal is asked for first, so a refused deletion leaves the record unchanged.
        if (ctx.actions.refuse_attachment_deletion(dialog))
            return;
        ctx.collection.remove_picture(record_index, picture.place, true);
    };
    actions.view = [&app = context.actions](const QString& path) { app.open_image_file(path); };
    return actions;
}

// The callbacks hold a reference to pending, so the vector must outlive them.
PicturesRow::Actions pending_picture_actions(std::vector<ItemPicture>& pending, AppActions& app)
{
    PicturesRow::Actions actions;
    actions.pictures = [&pending] {
        std::vector<ItemPicture> shown = pending;
        // Places are renumbered on each read: after removing place 1 of three, the old 0 and 2
        // come back as 0 and 1. Places from an earlier read are stale by then, so the pictures
        // must be read again before the next removal.
        for (size_t place = 0; place < shown.size(); ++place)
            shown[place].place = place;
        return shown;
    };
    actions.add = [&pending](const ItemPicture& chosen) { pending.push_back(chosen); };
    actions.remove = [&pending](const ItemPicture& picture) {
        if (picture.place < pending.size())
            pending.erase(pending.begin() + static_cast<std::ptrdiff_t>(picture.place));
    };
    actions.view = [&app](const QString& path) { app.open_image_file(path); };
    return actions;
}

}  // namespace velmora
