// SPDX-License-Identifier: GPL-3.0-or-later
#include "json/json_value.h"

#include <algorithm>
#include <cmath>
#include <new>

namespace velmora {
namespace {

// Builds, copies, frees, searches and compares JSON values kept in sixteen raw bytes, where the
// last byte holds the kind and the first eight may hold a heap pointer. The factories start from
// null, write the payload and then the tag, and as_text, items and members check that tag before
// they read a pointer. Copies clone heap data deeply, while moves take the bytes over and zero the
// source, so each block has one owner. The two empty vectors here give the const accessors
// something to refer to for other kinds.
const std::vector<JsonValue> kNoItems;
const std::vector<JsonMember> kNoMembers;

// A long text on the heap: its length, then its bytes.
char* new_text_block(std::string_view s)
{
    // The length goes in front of the bytes, so a text may contain NUL and needs no terminator.
    // With an eight-byte size_t, 20 characters take 28 bytes.
    char* block = static_cast<char*>(::operator new(sizeof(size_t) + s.size()));
    const size_t size = s.size();
    std::memcpy(block, &size, sizeof size);
    if (!s.empty())
        std::memcpy(block + sizeof size, s.data(), s.size());
    return block;
}

std::string_view text_of_block(const char* block)
{
    size_t size = 0;
    std::memcpy(&size, block, sizeof size);
    return {block + sizeof size, size};
}

}  // namespace

JsonValue::JsonValue(const JsonValue& other)
{
    switch (other.kind()) {
    case Kind::Text:
        // Only a long text needs a block of its own. An inline one falls through to the plain byte
        // copy, which brings its length byte and inline flag along.
        if (!other.inline_text()) {
            set_word(new_text_block(other.as_text()));
            set_tag(Kind::Text);
            return;
        }
        [[fallthrough]];
    case Kind::Null:
    case Kind::Bool:
    case Kind::Integer:
    case Kind::Real: std::memcpy(bytes_, other.bytes_, sizeof bytes_); return;
    case Kind::Array:
        set_word(new std::vector<JsonValue>(other.items()));
        set_tag(Kind::Array);
        return;
    case Kind::Object:
        set_word(new std::vector<JsonMember>(other.members()));
        set_tag(Kind::Object);
        return;
    }
}

JsonValue& JsonValue::operator=(const JsonValue& other)
{
    // The copy is complete before the old contents are freed, so a failed allocation leaves this
    // value unchanged and a value can be assigned from one of its own children.
    if (this != &other)
        *this = JsonValue(other);
    return *this;
}

// Reached from release() for tags 4 (Text) to 6 (Object). An inline text is tagged 0x84, outside
// that range, so its characters are not taken for a pointer.
void JsonValue::release_heap()
{
    switch (kind()) {
    case Kind::Text: ::operator delete(word<char*>()); break;
    case Kind::Array: delete word<std::vector<JsonValue>*>(); break;
    case Kind::Object: delete word<std::vector<JsonMember>*>(); break;
    default: break;
    }
    std::memset(bytes_, 0, sizeof bytes_);
}

JsonValue JsonValue::boolean(bool b)
{
    JsonValue v;
    v.bytes_[0] = b ? 1 : 0;
    v.set_tag(Kind::Bool);
    return v;
}

JsonValue JsonValue::integer(std::int64_t i)
{
    JsonValue v;
    v.set_word(i);
    v.set_tag(Kind::Integer);
    return v;
}

JsonValue JsonValue::real(double d)
{
    JsonValue v;
    v.set_word(d);
    v.set_tag(Kind::Real);
    return v;
}

JsonValue JsonValue::text(std::string_view s)
{
    JsonValue v;
    // "hello" puts its characters in bytes 0 to 4, 5 in byte 14 and 0x84 in byte 15. A text of 15
    // bytes goes to the heap.
    if (s.size() <= kInlineText) {
        if (!s.empty())
            std::memcpy(v.bytes_, s.data(), s.size());
        v.bytes_[kLengthByte] = static_cast<unsigned char>(s.size());
        v.set_tag(Kind::Text, true);
    } else {
        v.set_word(new_text_block(s));
        v.set_tag(Kind::Text);
    }
    return v;
}

JsonValue JsonValue::array()
{
    JsonValue v;
    v.set_word(new std::vector<JsonValue>());
    v.set_tag(Kind::Array);
    return v;
}

JsonValue JsonValue::object()
{
    JsonValue v;
    v.set_word(new std::vector<JsonMember>());
    v.set_tag(Kind::Object);
    return v;
}

// The view of an inline text points into this value itself, so it is lost when the value moves; a
// long text's block stays put on a move.
std::string_view JsonValue::as_text() const
{
    if (!is_text())
        return {};
    if (inline_text())
        return {reinterpret_cast<const char*>(bytes_), bytes_[kLengthByte]};
    return text_of_block(word<const char*>());
}

const std::vector<JsonValue>& JsonValue::items() const
{
    return is_array() ? *word<const std::vector<JsonValue>*>() : kNoItems;
}

std::vector<JsonValue>& JsonValue::items()
{
    if (!is_array())
        *this = array();
    return *word<std::vector<JsonValue>*>();
}

const std::vector<JsonMember>& JsonValue::members() const
{
    return is_object() ? *word<const std::vector<JsonMember>*>() : kNoMembers;
}

std::vector<JsonMember>& JsonValue::members()
{
    if (!is_object())
        *this = object();
    return *word<std::vector<JsonMember>*>();
}

const JsonValue* JsonValue::find(std::string_view key) const
{
    // A linear scan in stored order, so the first of several equal keys wins. Other kinds give the
    // empty list.
    for (const auto& m : members()) {
        if (m.key == key)
            return &m.value;
    }
    return nullptr;
}

JsonValue* JsonValue::find(std::string_view key)
{
    // The mutable members() would turn this value into an object, which a mere lookup must not do.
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
    // On a value of another kind, find gave nullptr and members() now replaces the old contents
    // with an empty object.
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

bool operator==(const JsonValue& a, const JsonValue& b)
{
    // Kinds are compared first, so integer 1 and real 1.0 differ.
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
    // Members are compared pairwise, so the same keys in another order make unequal objects.
    case JsonValue::Kind::Object: return a.members() == b.members();
    }
    return false;
}

static_assert(sizeof(JsonValue) == 16);

}  // namespace velmora
