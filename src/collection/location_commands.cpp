// SPDX-License-Identifier: GPL-3.0-or-later
#include "collection/location_commands.h"

#include <algorithm>
#include <iterator>

#include "json/number.h"
#include "records/collection_ops.h"
#include "records/location_record.h"
#include "records/sale_record.h"

namespace velmora {

// Changes the locations and the holdings that name them as single commands: a location removed,
// holdings added with new locations, or pieces moved elsewhere. Each apply keeps the old records,
// indexes or counts that its revert works from, so the lists must be as apply left them when it is
// undone. The indexes are used unchecked here; Collection::remove_location and
// Collection::move_pieces check them before they build a command.
RemoveLocation::RemoveLocation(std::string name, size_t index, std::optional<std::int64_t> pieces_go_to)
    : Command(std::move(name)), index_(index), pieces_go_to_(pieces_go_to)
{
}

void RemoveLocation::apply(DataLists& lists)
{
    removed_ = lists.locations[index_];
    const std::optional<std::int64_t> id = own_location_id(removed_);
    lists.locations.erase(lists.locations.begin() + static_cast<std::ptrdiff_t>(index_));
    // Apply can run again after an undo, so the earlier indexes must not linger.
    moved_.clear();
    // Without the test of id, a location that has none would match every holding that names no
    // location, since two empty optionals are equal.
    for (size_t i = 0; id && i < lists.bullion_items.size(); ++i) {
        if (location_id_of(lists.bullion_items[i]) == id) {
            set_location(lists.bullion_items[i], pieces_go_to_);
            moved_.push_back(i);
        }
    }
}

void RemoveLocation::revert(DataLists& lists)
{
    const std::optional<std::int64_t> id = own_location_id(removed_);
    // Only the holdings noted by apply go back. If location 2 was removed in favour of 5, a
    // holding that was at 5 all along stays there.
    for (size_t i : moved_) {
        if (i < lists.bullion_items.size() && id)
            set_location(lists.bullion_items[i], id);
    }
    lists.locations.insert(lists.locations.begin() + static_cast<std::ptrdiff_t>(index_), removed_);
}

void RemoveLocation::each_record(const std::function<void(const JsonValue&)>& visit) const { visit(removed_); }

AddItemsAndLocations::AddItemsAndLocations(std::string name, RecordList items, RecordList locations)
    : Command(std::move(name)), items_(std::move(items)), locations_(std::move(locations))
{
}

void AddItemsAndLocations::apply(DataLists& lists)
{
    // Sizes are read before the moves below empty the command's own lists.
    first_ = lists.bullion_items.size();
    count_ = items_.size();
    locations_count_ = locations_.size();
    lists.bullion_items.insert(lists.bullion_items.end(), std::make_move_iterator(items_.begin()),
                               std::make_move_iterator(items_.end()));
    lists.locations.insert(lists.locations.end(), std::make_move_iterator(locations_.begin()),
                           std::make_move_iterator(locations_.end()));
    items_.clear();
    locations_.clear();
}

void AddItemsAndLocations::revert(DataLists& lists)
{
    auto take_back = [](RecordList& from, size_t count, RecordList& into) {
        // At most the whole list is taken, so the start never falls before its beginning.
        const auto first = from.end() - static_cast<std::ptrdiff_t>(std::min(from.size(), count));
        into.assign(std::make_move_iterator(first), std::make_move_iterator(from.end()));
        from.erase(first, from.end());
    };
    take_back(lists.bullion_items, count_, items_);
    take_back(lists.locations, locations_count_, locations_);
}

std::optional<RowSpan> AddItemsAndLocations::rows_changed(bool reverted) const
{
    // The span covers the holdings only; added locations are not part of it.
    return reverted ? RowSpan{first_, count_, 0} : RowSpan{first_, 0, count_};
}

void AddItemsAndLocations::each_record(const std::function<void(const JsonValue&)>& visit) const
{
    for (const JsonValue& record : items_)
        visit(record);
}

MovePieces::MovePieces(std::string name, size_t index, std::int64_t pieces, std::optional<std::int64_t> to)
    : Command(std::move(name)), index_(index), pieces_(pieces), to_(to)
{
}

void MovePieces::apply(DataLists& lists)
{
    RecordList& items = lists.bullion_items;
    before_ = items[index_];
    const std::int64_t held = pieces_held(before_);
    // With 10 held, moving 4 splits the holding, while moving all 10 only changes its location.
    split_ = pieces_ < held;
    if (!split_) {
        set_location(items[index_], to_);
        return;
    }
    JsonValue moved = before_;
    items[index_].set("quantity", quantity_like(before_, held - pieces_));
    moved.set("quantity", quantity_like(before_, pieces_));
    // A zero fee is left alone, so neither line has its fee rewritten.
    if (const double fee = purchase_fee_of(before_); fee != 0) {
        // The staying share first; the moved one is the rest, so the two add up.
        const double staying = fee * static_cast<double>(held - pieces_) / static_cast<double>(held);
        // With a fee of 9 and 4 of 10 pieces moved, 5.4 stays and 3.6 goes along.
        set_purchase_fee(items[index_], Number::of_real(staying));
        set_purchase_fee(moved, Number::of_real(fee - staying));
    }
    set_location(moved, to_);
    // The snapshot is of the list without the new line, and has to precede the renumbering.
    ids_ = IdSnapshot::of(items);
    items.insert(items.begin() + static_cast<std::ptrdiff_t>(index_) + 1, std::move(moved));
    renumber_items(items);
}

void MovePieces::revert(DataLists& lists)
{
    RecordList& items = lists.bullion_items;
    if (split_) {
        // The added line goes first, so that the ids are restored to a list of the length they
        // were taken from.
        items.erase(items.begin() + static_cast<std::ptrdiff_t>(index_) + 1);
        items[index_] = before_;
        ids_.restore(items);
    } else {
        items[index_] = before_;
    }
}

std::optional<RowSpan> MovePieces::rows_changed(bool reverted) const
{
    if (!split_)
        return RowSpan{index_, 1, 1};
    // A split turns one row into two, and its undo turns two into one.
    return reverted ? RowSpan{index_, 2, 1} : RowSpan{index_, 1, 2};
}

void MovePieces::each_record(const std::function<void(const JsonValue&)>& visit) const { visit(before_); }

}  // namespace velmora
