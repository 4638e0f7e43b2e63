// SPDX-License-Identifier: GPL-3.0-or-later
#include "records/location_record.h"

#include <algorithm>
#include <cctype>

#include "json/number_parse.h"
#include "records/item_record.h"
#include "records/record_fields.h"

namespace velmora {
namespace {

// Checks the typed fields of a location, builds its record, and ties holdings to locations by id.
// A holding stores only the id, so names and counts are looked up by scanning the list, and
// records without a whole-number id are passed over. check_location is the one place here that
// builds a location record; place_by_name uses it too, for names an import brings that no location
// has yet. Nothing is saved here: callers put the returned records into their own list.
constexpr double kMaxLimit = 1e12;

// The location called that, trimmed and letter case aside.
const JsonValue* named(const RecordList& locations, const std::string& wanted)
{
    for (const JsonValue& location : locations) {
        const JsonValue* name = location.find(fields::name);
        // Only the stored name is trimmed, so callers must pass `wanted` trimmed already. Records
        // whose name is missing or not text cannot match.
        if (name && name->is_text() && lower_case(trim_white_space(std::string(name->as_text()))) == lower_case(wanted))
            return &location;
    }
    return nullptr;
}

}  // namespace

// Stops at the first field that fails and fills `record` only once all have passed. The id is
// written as given, without a check that it is free.
LocationCheck check_location(std::int64_t id, const LocationTexts& texts, const RecordList& others)
{
    LocationCheck check;
    const std::string name = trim_white_space(texts.name);
    if (name.empty()) {
        check.error = "Name: please enter where the pieces are kept, for example Home safe";
        return check;
    }
    // `others` must leave out the location being edited, or saving it under its own name would be
    // refused.
    if (named(others, name)) {
        check.error = "Name: a location called '" + name + "' exists already";
        return check;
    }
    if (std::find(kLocationKinds.begin(), kLocationKinds.end(), texts.kind) == kLocationKinds.end()) {
        check.error = "Kind: please choose Home safe, Bank box, Vault company or Other";
        return check;
    }
    std::optional<double> limit;
    if (!trim_white_space(texts.insured_limit).empty()) {
        const ParsedNumber parsed = parse_real_number(texts.insured_limit);
        // Text that does not parse becomes -1, so it fails the same range test as a negative
        // amount. The negated form of that test also turns away NaN.
        const double value = parsed.ok ? parsed.value.as_double() : -1;
        if (!(value >= 0 && value <= kMaxLimit)) {
            check.error = "Insured limit: please enter an amount from 0 to 1000000000000, or leave it empty";
            return check;
        }
        limit = value;
    }
    const std::string currency = trim_white_space(texts.insured_currency);
    // Checked only when there is a limit: "NZD" passes, "nzd" does not. Without a limit the
    // currency is dropped, since the two keys are written together or not at all.
    if (limit && (currency.size() != 3 || !std::all_of(currency.begin(), currency.end(), [](unsigned char c) { return std::isupper(c); }))) {
        check.error = "Currency: please choose the currency of the insured limit";
        return check;
    }
    JsonValue record = JsonValue::object();
    record.set(fields::id, JsonValue::integer(id));
    record.set(fields::name, JsonValue::text(name));
    record.set("kind", JsonValue::text(texts.kind));
    if (limit) {
        record.set("insured_limit", JsonValue::real(*limit));
        record.set("insured_currency", JsonValue::text(currency));
    }
    record.set("policy", JsonValue::text(trim_white_space(texts.policy)));
    record.set("notes", JsonValue::text(trim_white_space(texts.notes)));
    check.record = std::move(record);
    return check;
}

std::optional<std::int64_t> own_location_id(const JsonValue& location)
{
    const JsonValue* id = location.find(fields::id);
    return id && id->is_integer() ? std::optional(id->as_integer()) : std::nullopt;
}

std::int64_t next_location_id(const RecordList& locations)
{
    std::int64_t largest = 0;
    // Starts from 0, so an empty list gives 1; ids 3 and 7 give 8. Records without an id count as
    // 0.
    for (const JsonValue& location : locations)
        largest = std::max(largest, own_location_id(location).value_or(0));
    return largest + 1;
}

std::optional<std::int64_t> location_id_of(const JsonValue& holding)
{
    const JsonValue* id = holding.find(fields::location_id);
    if (!id || !id->is_integer())
        return std::nullopt;
    return id->as_integer();
}

std::optional<size_t> location_index(const RecordList& locations, std::int64_t id)
{
    for (size_t i = 0; i < locations.size(); ++i) {
        // Compares an optional with a plain id, so a location without one matches nothing, not
        // even 0. With duplicate ids the first in the list wins.
        if (own_location_id(locations[i]) == id)
            return i;
    }
    return std::nullopt;
}

std::string location_name(const RecordList& locations, std::int64_t id)
{
    const auto at = location_index(locations, id);
    const JsonValue* name = at ? locations[*at].find(fields::name) : nullptr;
    return name && name->is_text() ? std::string(name->as_text()) : std::string();
}

size_t holdings_at(const RecordList& holdings, std::int64_t id)
{
    return static_cast<size_t>(std::count_if(holdings.begin(), holdings.end(),
                                             [id](const JsonValue& holding) { return location_id_of(holding) == id; }));
}

std::vector<LocationChoice> location_choices(const RecordList& locations)
{
    std::vector<LocationChoice> choices = {{std::nullopt, "No location"}};
    for (const JsonValue& location : locations) {
        const JsonValue* name = location.find(fields::name);
        // A location without an id is left out, as a holding could not refer to it; one without a
        // text name is still offered, as "?".
        if (const auto id = own_location_id(location))
            choices.push_back({*id, name && name->is_text() ? std::string(name->as_text()) : "?"});
    }
    return choices;
}

// Pairs records and names by index and stops at the shorter list. The caller must add the returned
// locations to its own, or the ids just set on the records will point at nothing.
RecordList place_by_name(RecordList& records, const std::vector<std::string>& names, const RecordList& locations)
{
    RecordList made;
    std::int64_t next = next_location_id(locations);
    auto find_named = [](const RecordList& list, const std::string& wanted) -> std::optional<std::int64_t> {
        const JsonValue* location = named(list, wanted);
        return location ? own_location_id(*location) : std::nullopt;
    };
    for (size_t i = 0; i < records.size() && i < names.size(); ++i) {
        const std::string name = trim_white_space(names[i]);
        if (name.empty())
            continue;
        std::optional<std::int64_t> id = find_named(locations, name);
        // Also looks among those made in this run, so "Bank" and "bank " in two rows share one new
        // location.
        if (!id)
            id = find_named(made, name);
        if (!id) {
            // No others are passed because both lists have just been searched, and the empty limit
            // means no currency is asked for.
            LocationCheck check = check_location(next, {name, "Other", "", "", "", ""}, {});
            if (check.error)
                continue;
            made.push_back(std::move(check.record));
            // The id moves on only when a location was really made, so a refused one leaves no
            // gap.
            id = next++;
        }
        set_location(records[i], id);
    }
    return made;
}

void set_location(JsonValue& holding, std::optional<std::int64_t> id)
{
    // Clearing removes the key, which location_id_of reads as no location.
    if (id)
        holding.set(fields::location_id, JsonValue::integer(*id));
    else
        holding.remove("location_id");
}

}  // namespace velmora
