// SPDX-License-Identifier: GPL-3.0-or-later
// The collection's changes of where pieces are kept.
#include "collection/collection.h"
#include "collection/list_commands.h"
#include "collection/location_commands.h"
#include "records/location_record.h"
#include "records/sale_record.h"

namespace velmora {
namespace {

// Checks requests to add, edit or remove a location, or to move pieces, against the current lists
// and runs each as one named command. The methods that can refuse return false before run is
// reached, leaving the lists alone. Names are built from the records as they stand before the
// change.
std::string location_label(const JsonValue& location)
{
    const JsonValue* name = location.find("name");
    return name && name->is_text() ? std::string(name->as_text()) : std::string();
}

}  // namespace

void Collection::add_location(JsonValue record)
{
    // The label is read before the record is moved away.
    const std::string name = "Add Location '" + location_label(record) + "'";
    RecordList added;
    added.push_back(std::move(record));
    run(std::make_unique<AppendRecords>(name, ListOf::Locations, std::move(added)));
}

void Collection::add_items_and_locations(RecordList records, RecordList locations, const std::string& name)
{
    // With no new locations this is a plain addition of holdings, so the locations are not
    // touched.
    if (locations.empty()) {
        add_items(std::move(records), name);
        return;
    }
    run(std::make_unique<AddItemsAndLocations>(name, std::move(records), std::move(locations)));
}

bool Collection::edit_location(size_t index, JsonValue edited)
{
    if (index >= lists.locations.size())
        return false;
    const std::string name = "Edit Location '" + location_label(lists.locations[index]) + "'";
    run(std::make_unique<ReplaceRecord>(name, ListOf::Locations, index, std::move(edited)));
    return true;
}

bool Collection::remove_location(size_t index, std::optional<PiecesGoTo> go_to)
{
    if (index >= lists.locations.size())
        return false;
    const std::optional<std::int64_t> id = own_location_id(lists.locations[index]);
    // A location without an id cannot be named by any holding.
    const bool named = id && holdings_at(lists.bullion_items, *id) > 0;
    // Leaving out go_to differs from giving one with an empty location: the first is refused while
    // holdings are there, the second leaves them with no location. The next step makes both an
    // empty target, so this test must come before it.
    if (named && !go_to)
        return false;
    const std::optional<std::int64_t> target = go_to ? go_to->location : std::nullopt;
    // The holdings cannot go to an unknown location or to the one being removed.
    if (target && (!location_index(lists.locations, *target) || target == id))
        return false;
    const std::string name = "Remove Location '" + location_label(lists.locations[index]) + "'";
    run(std::make_unique<RemoveLocation>(name, index, target));
    return true;
}

bool Collection::move_pieces(size_t index, std::int64_t pieces, std::optional<std::int64_t> to)
{
    if (index >= lists.bullion_items.size() || pieces < 1 || pieces > pieces_held(lists.bullion_items[index]))
        return false;
    // An empty destination means no location and needs no lookup.
    if (to && !location_index(lists.locations, *to))
        return false;
    // Two empty optionals are equal, so a holding without a location is also refused a move to
    // none.
    if (location_id_of(lists.bullion_items[index]) == to)
        return false;  // nothing would move
    const std::string name = "Move " + std::to_string(pieces) + " of '" + record_name(lists.bullion_items[index]) + "'";
    run(std::make_unique<MovePieces>(name, index, pieces, to));
    return true;
}

}  // namespace velmora
