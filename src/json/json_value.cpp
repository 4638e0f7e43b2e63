// SPDX-License-Identifier: GPL-3.0-or-later
#include "json/json_value.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <new>

#include "json/json_arena.h"

namespace velmora {
namespace {

// Packs each JSON value into one 64-bit word: small integers, booleans and short texts sit in the
// word itself, while the rest is an address with a tag, some detail bits and a flag for arena
// memory. Heap blocks belong to a single value and are copied with it; boxes and texts in an arena
// are shared by retaining the arena. An object's block holds a shape pointer followed by the
// member values, so the shape tells both the keys and how many values are live. Changing members
// goes through set_key or remove, which must keep the shape and the values in step.
const std::vector<JsonValue> kNoItems;
// An integer held in the word has 61 signed bits, so the range is half open: 2^60 - 1 is stored
// inline and 2^60 needs a box.
constexpr std::int64_t kSmallest = -(std::int64_t{1} << 60);
constexpr std::int64_t kBeyondLargest = std::int64_t{1} << 60;
// A text in an arena stores no length beside its bytes; the detail bits carry it. A length of 4095
// fills 12 bits, so 4096 bytes and more go to the heap.
constexpr size_t kLongestArenaText = (size_t{1} << 12) - 1;
constexpr std::uint64_t kIntegerBox = 1;  // the detail of a box holding an integer

// A text of the value's own: its length, then its bytes.
char* new_text_block(std::string_view s)
{
    char* block = static_cast<char*>(::operator new(sizeof(size_t) + s.size()));
    const size_t size = s.size();
    std::memcpy(block, &size, sizeof size);
    // An empty view may have a null data pointer, which memcpy must not be given even for zero
    // bytes.
    if (!s.empty())
        std::memcpy(block + sizeof size, s.data(), s.size());
    return block;
}

// Integers and doubles share this box as 8 raw bytes; the detail bits in the value's word tell
// which it is.
void* new_box(const void* word)
{
    void* box = ::operator new(8);
    std::memcpy(box, word, 8);
    return box;
}

// An object block of the value's own: its capacity, the shape, the values.
char* new_object_block(size_t capacity)
{
    // The returned address is that of the shape, one word past the start of the allocation, so
    // heap and arena blocks read alike from there on. Whoever frees the block must step back over
    // the capacity word first. A capacity of 4 takes 16 + 32 = 48 bytes.
    char* base = static_cast<char*>(::operator new(2 * sizeof(void*) + capacity * sizeof(JsonValue)));
    std::memcpy(base, &capacity, sizeof capacity);
    return base + sizeof(void*);
}

}  // namespace

// The address is shifted up rather than having the tag laid over its low bits, so it needs no
// alignment; arena texts are taken with alignment 1.
std::uint64_t JsonValue::pointer_bits(std::uint64_t tag, const void* address, std::uint64_t detail, bool arena)
{
    const auto at = reinterpret_cast<std::uintptr_t>(address);
    if (at > kAddressMask)
        std::abort();  // no 64-bit system in use maps the heap this high
    return tag | (static_cast<std::uint64_t>(at) << kTagBits) | (detail << kDetailShift) | (arena ? kInArena : 0);
}

JsonValue::Kind JsonValue::kind() const
{
    switch (tag()) {
    case kNull: return Kind::Null;
    case kBool: return Kind::Bool;
    case kSmallInteger: return Kind::Integer;
    case kNumberBox: return detail() == kIntegerBox ? Kind::Integer : Kind::Real;
    case kShortText:
    case kTextBlock: return Kind::Text;
    case kArray: return Kind::Array;
    default: return Kind::Object;
    }
}

// Arena boxes and texts are shared, with one retain for each copy. Arrays and objects are copied
// deeply, and an object always gets a heap block of its own, even when the source lies in an
// arena. Because object blocks are never shared, members can be changed in place.
JsonValue::JsonValue(const JsonValue& other)
{
    switch (other.tag()) {
    case kNumberBox:
    case kTextBlock:
        if (other.in_arena()) {
            JsonArena::retain(other.address());
            bits_ = other.bits_;
        } else if (other.tag() == kNumberBox) {
            bits_ = pointer_bits(kNumberBox, new_box(other.address()), other.detail(), false);
        } else {
            bits_ = pointer_bits(kTextBlock, new_text_block(other.as_text()), 0, false);
        }
        return;
    case kArray: bits_ = pointer_bits(kArray, new std::vector<JsonValue>(other.items()), 0, false); return;
    case kObject: {
        const size_t count = other.member_count();
        // An object without members needs no block, so any spare capacity of the source is not
        // carried over.
        if (count == 0) {
            bits_ = kObject;
            return;
        }
        char* block = new_object_block(count);
        const JsonShape* shape = other.shape();
        shape->retain();
        std::memcpy(block, &shape, sizeof shape);
        auto* values = reinterpret_cast<JsonValue*>(block + sizeof(void*));
        for (size_t i = 0; i < count; ++i)
            new (values + i) JsonValue(other.values()[i]);
        bits_ = pointer_bits(kObject, block, 0, false);
        return;
    }
    default: bits_ = other.bits_; return;
    }
}

JsonValue& JsonValue::operator=(const JsonValue& other)
{
    // The copy is complete before this value gives anything up, so assigning a value from inside
    // its own array or object works, and a failed allocation leaves it unchanged.
    if (this != &other)
        *this = JsonValue(other);
    return *this;
}

// The order for objects matters: the shape gives the number of values to destroy, and the pointer
// to it lies in the block. So the values go first, then the shape reference, then the memory.
void JsonValue::release_pointer()
{
    void* at = address();
    switch (tag()) {
    case kNumberBox:
    case kTextBlock:
        if (in_arena())
            JsonArena::release(at);
        else
            ::operator delete(at);
        break;
    case kArray: delete static_cast<std::vector<JsonValue>*>(at); break;
    case kObject:
        // An empty object may have no block at all.
        if (at) {
            const size_t count = shape()->size();
            for (size_t i = 0; i < count; ++i)
                values()[i].~JsonValue();
            shape()->release();
            if (in_arena())
                JsonArena::release(at);
            else
                ::operator delete(static_cast<char*>(at) - sizeof(void*));
        }
        break;
    default: break;
    }
    bits_ = 0;
}

JsonValue JsonValue::boolean(bool b)
{
    JsonValue v;
    v.bits_ = kBool | (static_cast<std::uint64_t>(b) << kTagBits);
    return v;
}

JsonValue JsonValue::integer(std::int64_t i)
{
    JsonValue v;
    // The shift is done unsigned, and as_integer shifts back with the sign, so negative numbers
    // survive the round trip.
    if (i >= kSmallest && i < kBeyondLargest)
        v.bits_ = (static_cast<std::uint64_t>(i) << kTagBits) | kSmallInteger;
    else
        v.bits_ = pointer_bits(kNumberBox, new_box(&i), kIntegerBox, false);
    return v;
}

// Every double is boxed, even 0.0; detail 0 marks the box as a real.
JsonValue JsonValue::real(double d)
{
    JsonValue v;
    v.bits_ = pointer_bits(kNumberBox, new_box(&d), 0, false);
    return v;
}

// A short text keeps its length just above the tag in the lowest byte and its characters from the
// second byte on: "abc" stores 3, then three characters. This needs little-endian order, where the
// lowest byte comes first in memory.
JsonValue JsonValue::text(std::string_view s)
{
    JsonValue v;
    if (s.size() <= kLongestShortText) {
        v.bits_ = kShortText | (static_cast<std::uint64_t>(s.size()) << kTagBits);
        if (!s.empty())
            std::memcpy(reinterpret_cast<char*>(&v.bits_) + 1, s.data(), s.size());
    } else {
        v.bits_ = pointer_bits(kTextBlock, new_text_block(s), 0, false);
    }
    return v;
}

JsonValue JsonValue::array()
{
    JsonValue v;
    v.bits_ = pointer_bits(kArray, new std::vector<JsonValue>(), 0, false);
    return v;
}

// No block is allocated until a member is set or room is reserved.
JsonValue JsonValue::object()
{
    JsonValue v;
    v.bits_ = kObject;
    return v;
}

// The arena is optional: without one, or when take() yields nothing, the value goes to the heap
// instead. real_in, text_in and object_in fall back in the same way.
JsonValue JsonValue::integer_in(JsonArena* arena, std::int64_t i)
{
    if (i >= kSmallest && i < kBeyondLargest)
        return integer(i);
    void* box = arena ? arena->take(8, 8) : nullptr;
    if (!box)
        return integer(i);
    std::memcpy(box, &i, 8);
    JsonValue v;
    v.bits_ = pointer_bits(kNumberBox, box, kIntegerBox, true);
    return v;
}

JsonValue JsonValue::real_in(JsonArena* arena, double d)
{
    void* box = arena ? arena->take(8, 8) : nullptr;
    if (!box)
        return real(d);
    std::memcpy(box, &d, 8);
    JsonValue v;
    v.bits_ = pointer_bits(kNumberBox, box, 0, true);
    return v;
}

JsonValue JsonValue::text_in(JsonArena* arena, std::string_view s)
{
    // A 100-byte text goes to the arena with 100 in its detail bits; one of 5000 bytes is too long
    // for them and gets a heap block.
    if (s.size() <= kLongestShortText || s.size() > kLongestArenaText)
        return text(s);
    void* bytes = arena ? arena->take(s.size(), 1) : nullptr;
    if (!bytes)
        return text(s);
    std::memcpy(bytes, s.data(), s.size());
    JsonValue v;
    v.bits_ = pointer_bits(kTextBlock, bytes, s.size(), true);
    return v;
}

// Takes over the caller's reference to the shape as well as the values, of which there must be
// shape->size(). With no members nothing would hold that reference, so it is released at once.
JsonValue JsonValue::object_in(JsonArena* arena, const JsonShape* shape, JsonValue* values)
{
    JsonValue v;
    const size_t count = shape->size();
    if (count == 0) {
        shape->release();
        v.bits_ = kObject;
        return v;
    }
    // An arena block has no capacity word; capacity() counts it as exactly full.
    const size_t bytes = sizeof(void*) + count * sizeof(JsonValue);
    char* block = arena ? static_cast<char*>(arena->take(bytes, alignof(JsonValue))) : nullptr;
    const bool arena_block = block != nullptr;
    if (!arena_block)
        block = new_object_block(count);
    std::memcpy(block, &shape, sizeof shape);
    // The values move bit for bit; their sources are left null.
    std::memcpy(block + sizeof(void*), static_cast<void*>(values), count * sizeof(JsonValue));
    // Without this, the sources' destructors would free what the new object now owns.
    std::memset(static_cast<void*>(values), 0, count * sizeof(JsonValue));
    v.bits_ = pointer_bits(kObject, block, 0, arena_block);
    return v;
}

// Check kind() first: the box's detail is not looked at here, so a real would give its raw bits.
// Values that hold no number give 0.
std::int64_t JsonValue::as_integer() const
{
    if (tag() == kSmallInteger)
        return static_cast<std::int64_t>(bits_) >> kTagBits;
    std::int64_t i = 0;
    if (tag() == kNumberBox)
        std::memcpy(&i, address(), 8);
    return i;
}

// Does not convert: the inline integer 3 gives 0.0, not 3.0.
double JsonValue::as_real() const
{
    double d = 0;
    if (tag() == kNumberBox)
        std::memcpy(&d, address(), 8);
    return d;
}

// For a short text the view points into this value's own word, so it ends when the value is moved,
// changed or destroyed. Values of other kinds give an empty view.
std::string_view JsonValue::as_text() const
{
    if (tag() == kShortText)
        return {reinterpret_cast<const char*>(&bits_) + 1, static_cast<size_t>((bits_ >> kTagBits) & 7)};
    if (tag() != kTextBlock)
        return {};
    const char* at = static_cast<const char*>(address());
    if (in_arena())
        return {at, static_cast<size_t>(detail())};
    size_t size = 0;
    std::memcpy(&size, at, sizeof size);
    return {at + sizeof size, size};
}

const std::vector<JsonValue>& JsonValue::items() const
{
    return is_array() ? *static_cast<const std::vector<JsonValue>*>(address()) : kNoItems;
}

// Unlike the const form, this turns a value of any other kind into an empty array, and what it
// held is lost.
std::vector<JsonValue>& JsonValue::items()
{
    if (!is_array())
        *this = array();
    return *static_cast<std::vector<JsonValue>*>(address());
}

size_t JsonValue::capacity() const
{
    if (!address())
        return 0;
    if (in_arena())
        return shape()->size();
    size_t capacity = 0;
    std::memcpy(&capacity, static_cast<char*>(address()) - sizeof(void*), sizeof capacity);
    return capacity;
}

// Makes this an object with a heap block for at least count members, dropping any value of another
// kind. Existing members and the shape reference move over bit for bit, so the old block is freed
// without destroying values or releasing the shape.
void JsonValue::own_object_block(size_t count)
{
    if (!is_object())
        *this = object();
    if (address() && !in_arena() && capacity() >= count)
        return;
    const size_t size = member_count();
    // A request below the current size must not cut members off.
    char* block = new_object_block(std::max(count, size));
    const JsonShape* shape = address() ? this->shape() : JsonShape::empty();
    std::memcpy(block, &shape, sizeof shape);
    if (size > 0)
        std::memcpy(block + sizeof(void*), static_cast<void*>(values()), size * sizeof(JsonValue));
    if (void* old = address()) {
        if (in_arena())
            JsonArena::release(old);
        else
            ::operator delete(static_cast<char*>(old) - sizeof(void*));
    }
    bits_ = pointer_bits(kObject, block, 0, false);
}

void JsonValue::reserve_members(size_t count)
{
    own_object_block(count);
}

// An empty object may have no shape to ask, hence the check first. The pointer returned holds only
// until a later set() moves the block or remove() shifts the values.
const JsonValue* JsonValue::find(std::string_view key) const
{
    if (member_count() == 0)
        return nullptr;
    const size_t at = shape()->index_of(key);
    return at == JsonShape::npos ? nullptr : values() + at;
}

JsonValue* JsonValue::find(std::string_view key)
{
    return const_cast<JsonValue*>(static_cast<const JsonValue&>(*this).find(key));
}

const JsonValue* JsonValue::find(const JsonField& field) const
{
    if (member_count() == 0)
        return nullptr;
    const size_t at = shape()->index_of(field);
    return at == JsonShape::npos ? nullptr : values() + at;
}

JsonValue* JsonValue::find(const JsonField& field)
{
    return const_cast<JsonValue*>(static_cast<const JsonValue&>(*this).find(field));
}

// Appends without looking for the key, so callers must have found it absent; otherwise the object
// would hold it twice.
void JsonValue::set_key(const JsonKey& key, JsonValue value)
{
    const size_t size = member_count();
    // Full blocks grow by about half: 0 to 4, then 7, then 11. An arena block is moved to the heap
    // first, as it has no spare room.
    if (size == capacity() || in_arena())
        own_object_block(std::max<size_t>(4, size + size / 2 + 1));
    const JsonShape* old_shape = shape();
    const JsonShape* new_shape = old_shape->with(key);
    std::memcpy(address(), &new_shape, sizeof new_shape);
    // Released only after with() has read the old keys, since this may delete the old shape.
    old_shape->release();
    // The slot past the last member is raw memory, so the value is constructed there, not
    // assigned.
    new (values() + size) JsonValue(std::move(value));
}

// An existing key keeps its place and only its value changes; a new one goes to the end. A value
// that is not an object is replaced by one.
void JsonValue::set(std::string_view key, JsonValue value)
{
    if (JsonValue* existing = find(key)) {
        *existing = std::move(value);
        return;
    }
    if (!is_object())
        *this = object();
    set_key(JsonKey(key), std::move(value));
}

void JsonValue::set(const JsonField& field, JsonValue value)
{
    if (JsonValue* existing = find(field)) {
        *existing = std::move(value);
        return;
    }
    if (!is_object())
        *this = object();
    set_key(field.key(), std::move(value));
}

bool JsonValue::remove(std::string_view key)
{
    if (member_count() == 0)
        return false;
    const size_t at = shape()->index_of(key);
    if (at == JsonShape::npos)
        return false;
    const size_t size = member_count();
    // Removing b from (a, b, c) destroys b's value and moves one value down. The bits left in the
    // third slot are not destroyed again, because the new shape counts only two members.
    values()[at].~JsonValue();
    std::memmove(static_cast<void*>(values() + at), static_cast<void*>(values() + at + 1),
                 (size - at - 1) * sizeof(JsonValue));
    const JsonShape* old_shape = shape();
    const JsonShape* new_shape = old_shape->without(at);
    std::memcpy(address(), &new_shape, sizeof new_shape);
    old_shape->release();
    return true;
}

// Compares contents, not storage, so an arena text equals the same text on the heap. Kinds must
// match, so integer 1 differs from real 1.0.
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
    case JsonValue::Kind::Object: {
        const size_t count = a.member_count();
        if (count != b.member_count())
            return false;
        for (size_t i = 0; i < count; ++i) {
            // Members are compared position by position, so the same members in another order make
            // a different object.
            if (!(a.key_at(i) == b.key_at(i)) || !(a.value_at(i) == b.value_at(i)))
                return false;
        }
        return true;
    }
    }
    return false;
}

// Moving members with memcpy and keeping short texts inside the word both count on a value being
// this one word and nothing more.
static_assert(sizeof(JsonValue) == 8);

}  // namespace velmora
