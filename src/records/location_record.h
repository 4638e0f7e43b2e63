// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "json/json_value.h"

namespace velmora {

// Where pieces are kept: a record of locations.json, and a holding's
// location_id naming it.
inline constexpr std::array<const char*, 4> kLocationKinds = {"Home safe", "Bank box", "Vault company", "Other"};

// The Locations dialog's fields, as typed.
struct LocationTexts {
    std::string name;
    std::string kind;
    std::string insured_limit;  // empty: no limit known
    std::string insured_currency;
    std::string policy;
    std::string notes;
};

struct LocationCheck {
    std::optional<std::string> error;  // the first field that cannot be kept, named first
    JsonValue record;                  // when no error: the record in the file's key order
};

// Checks the fields and makes the record with this id: the name is needed
// and may not be another location's (letter case aside); the limit is an
// amount from 0 up. `others` are the locations besides the one edited.
LocationCheck check_location(std::int64_t id, const LocationTexts& texts, const RecordList& others);

// A location record's own id, when it has one.
std::optional<std::int64_t> own_location_id(const JsonValue& location);

// The next free id: one more than the largest in use.
std::int64_t next_location_id(const RecordList& locations);

// The location a holding names, when it names one.
std::optional<std::int64_t> location_id_of(const JsonValue& holding);
// The index of the location with that id.
std::optional<size_t> location_index(const RecordList& locations, std::int64_t id);
// A location's name; "" when the id names none.
std::string location_name(const RecordList& locations, std::int64_t id);
// How many holdings name the location.
size_t holdings_at(const RecordList& holdings, std::int64_t id);

// What a location drop-down offers: "No location" first, then each location
// by name, in the list's order.
struct LocationChoice {
    std::optional<std::int64_t> id;
    std::string label;
};
std::vector<LocationChoice> location_choices(const RecordList& locations);

// The locations an import names by name: each record's location_id set to
// the location of that name (letter case aside), made anew (kind "Other")
// when none has it yet. Returns the locations made, in the order first named.
RecordList place_by_name(RecordList& records, const std::vector<std::string>& names, const RecordList& locations);

// Names or clears (nullopt) a holding's location: in its place when set,
// else after the other keys; never written empty.
void set_location(JsonValue& holding, std::optional<std::int64_t> id);

}  // namespace velmora
