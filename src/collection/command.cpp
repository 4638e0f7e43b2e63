// SPDX-License-Identifier: GPL-3.0-or-later
#include "collection/command.h"

#include "records/collection_ops.h"
#include "records/record_fields.h"

namespace velmora {

IdSnapshot IdSnapshot::of(const RecordList& items)
{
    IdSnapshot snapshot;
    for (size_t i = 0; i < items.size() && snapshot.in_order_; ++i) {
        const JsonValue* id = items[i].find(fields::id);
        // Ids 1, 2, 4 end the scan at i = 2, where 3 was due.
        snapshot.in_order_ = items[i].is_object() && id && id->is_integer() &&
                             id->as_integer() == static_cast<std::int64_t>(i) + 1;
    }
    if (snapshot.in_order_)
        return snapshot;  // renumbering gives them back: nothing to keep
    snapshot.ids_.reserve(items.size());
    for (const JsonValue& item : items) {
        const JsonValue* id = item.find(fields::id);
        snapshot.ids_.push_back(id ? std::optional<JsonValue>(*id) : std::nullopt);
    }
    return snapshot;
}

void IdSnapshot::restore(RecordList& items) const
{
    if (in_order_) {
        renumber_items(items);
        return;
    }
    for (size_t i = 0; i < items.size() && i < ids_.size(); ++i) {
        if (!items[i].is_object())
            continue;
        // A record captured without an id loses any it has gained since.
        if (ids_[i])
            items[i].set(fields::id, *ids_[i]);
        else
            items[i].remove("id");
    }
}

}  // namespace velmora
