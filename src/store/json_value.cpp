// SPDX-License-Identifier: GPL-3.0-or-later
#include "store/json_value.h"

#include <algorithm>
#include <cmath>

namespace velmora {
namespace {
// Stores a JSON tree in a variant whose active alternative is the value's kind, with arrays and
// objects behind owning pointers. Const readers hand out the shared empty constants below for
// other kinds, while the mutable items() and members() first turn the value into their container.
// find, set and remove search the member vector from the front, so keys keep their order and the
// first match wins. Copying and comparing recurse through the tree.
const std::string kNoText;
const std::vector<JsonValue> kNoItems;
const std::vector<JsonMember> kNoMembers;
}  // namespace

// Copying the pointed-to data copies its vector, which calls this constructor again for each
// nested value, so the two trees share nothing.
JsonValue::JsonValue(const JsonValue& other)
{
    switch (other.kind()) {
    case Kind::Array: storage_ = std::make_unique<ArrayData>(*std::get<std::unique_ptr<ArrayData>>(other.storage_)); break;
    case Kind::Object:
        storage_ = std::make_unique<ObjectData>(*std::get<std::unique_ptr<ObjectData>>(other.storage_));
        break;
    case Kind::Null: break;
    case Kind::Bool: storage_ = std::get<bool>(other.storage_); break;
    case Kind::Integer: storage_ = std::get<std::int64_t>(other.storage_); break;
    case Kind::Real: storage_ = std::get<double>(other.storage_); break;
    case Kind::Text: storage_ = std::get<std::string>(other.storage_); break;
    }
}

JsonValue& JsonValue::operator=(const JsonValue& other)
{
    // The copy is complete before the move assignment releases the old storage. That keeps `v =
    // v.items()[0]` valid, and leaves the target unchanged if copying throws.
    if (this != &other)
        *this = JsonValue(other);
    return *this;
}

// The class body only declares ArrayData and ObjectData; their pointers can be deleted here
// because both types are complete by now.
JsonValue::~JsonValue() = default;

JsonValue JsonValue::boolean(bool b)
{
    JsonValue v;
    v.storage_ = b;
    return v;
}

JsonValue JsonValue::integer(std::int64_t i)
{
    JsonValue v;
    v.storage_ = i;
    return v;
}

// The factory chosen fixes the kind: real(5.0) stays Real and does not equal integer(5).
JsonValue JsonValue::real(double d)
{
    JsonValue v;
    v.storage_ = d;
    return v;
}

JsonValue JsonValue::text(std::string s)
{
    JsonValue v;
    v.storage_ = std::move(s);
    return v;
}

JsonValue JsonValue::array()
{
    JsonValue v;
    v.storage_ = std::make_unique<ArrayData>();
    return v;
}

JsonValue JsonValue::object()
{
    JsonValue v;
    v.storage_ = std::make_unique<ObjectData>();
    return v;
}

const std::string& JsonValue::as_text() const
{
    const auto* s = std::get_if<std::string>(&storage_);
    return s ? *s : kNoText;
}

const std::vector<JsonValue>& JsonValue::items() const
{
    const auto* data = std::get_if<std::unique_ptr<ArrayData>>(&storage_);
    return data ? (*data)->items : kNoItems;
}

std::vector<JsonValue>& JsonValue::items()
{
    // Any earlier content is dropped, so even a loop over items() of a non-const Text value
    // empties it into an array.
    if (!is_array())
        storage_ = std::make_unique<ArrayData>();
    return std::get<std::unique_ptr<ArrayData>>(storage_)->items;
}

const std::vector<JsonMember>& JsonValue::members() const
{
    const auto* data = std::get_if<std::unique_ptr<ObjectData>>(&storage_);
    return data ? (*data)->members : kNoMembers;
}

std::vector<JsonMember>& JsonValue::members()
{
    if (!is_object())
        storage_ = std::make_unique<ObjectData>();
    return std::get<std::unique_ptr<ObjectData>>(storage_)->members;
}

// The pointer leads into the member vector: appending or removing a member can invalidate it.
const JsonValue* JsonValue::find(std::string_view key) const
{
    for (const auto& m : members()) {
        if (m.key == key)
            return &m.value;
    }
    return nullptr;
}

JsonValue* JsonValue::find(std::string_view key)
{
    // Without this test the mutable members() would turn the value into an object during a mere
    // lookup.
    if (!is_object())
        return nullptr;
    for (auto& m : members()) {
        if (m.key == key)
            return &m.value;
    }
    return nullptr;
}

void JsonValue::set(std::string_view key, JsonValue value)
{
    if (JsonValue* existing = find(key)) {
        *existing = std::move(value);
        return;
    }
    // On a non-object, members() discards the old value first: setting "a" on Integer 5 leaves an
    // object with that one member.
    members().push_back(JsonMember{JsonKey(key), std::move(value)});
}

bool JsonValue::remove(std::string_view key)
{
    if (!is_object())
        return false;
    auto& list = members();
    auto it = std::find_if(list.begin(), list.end(), [&](const JsonMember& m) { return m.key == key; });
    if (it == list.end())
        return false;
    list.erase(it);
    return true;
}

// Members are compared by position, so two objects with the same keys in another order are
// unequal.
bool operator==(const JsonValue& a, const JsonValue& b)
{
    if (a.kind() != b.kind())
        return false;
    switch (a.kind()) {
    case JsonValue::Kind::Null: return true;
    case JsonValue::Kind::Bool: return a.as_bool() == b.as_bool();
    case JsonValue::Kind::Integer: return a.as_integer() == b.as_integer();
    case JsonValue::Kind::Real: {
        // NaN equals NaN and 0.0 differs from -0.0: equal means "writes the same".
        const double x = a.as_real();
        const double y = b.as_real();
        if (std::isnan(x) || std::isnan(y))
            return std::isnan(x) && std::isnan(y);
        return x == y && std::signbit(x) == std::signbit(y);
    }
    case JsonValue::Kind::Text: return a.as_text() == b.as_text();
    case JsonValue::Kind::Array: return a.items() == b.items();
    case JsonValue::Kind::Object: return a.members() == b.members();
    }
    return false;
}

}  // namespace velmora
