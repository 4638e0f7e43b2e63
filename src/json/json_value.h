// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

#include "json/json_key.h"
#include "json/json_shape.h"

namespace velmora {

class JsonArena;
class JsonMembers;

// One JSON value as read from or written to a data file. Objects keep their
// keys in order and numbers keep their kind (integer or real), so a record
// survives load and save unchanged, keys we do not know included.
//
// Eight bytes: a large collection holds over a million of these. Null,
// booleans, integers of up to 61 bits and texts of up to 7 bytes are kept
// inside the value; anything else is a pointer, either to a block of the
// value's own or into a large file's arena (shared by copies). An object
// holds its shape (the keys, shared by records alike) and its values.
class JsonValue {
public:
    enum class Kind : unsigned char { Null, Bool, Integer, Real, Text, Array, Object };

    JsonValue() = default;
    JsonValue(const JsonValue& other);
    JsonValue& operator=(const JsonValue& other);
    JsonValue(JsonValue&& other) noexcept : bits_(other.bits_) { other.bits_ = 0; }
    JsonValue& operator=(JsonValue&& other) noexcept
    {
        if (this != &other) {
            release();
            bits_ = other.bits_;
            other.bits_ = 0;
        }
        return *this;
    }
    ~JsonValue() { release(); }

    static JsonValue boolean(bool b);
    static JsonValue integer(std::int64_t i);
    static JsonValue real(double d);
    static JsonValue text(std::string_view s);
    static JsonValue array();
    static JsonValue object();

    // The same, with any block taken from the arena when there is one (a
    // block of its own when there is none or it has no room). The object
    // adopts the shape's reference and takes shape->size() values.
    static JsonValue integer_in(JsonArena* arena, std::int64_t i);
    static JsonValue real_in(JsonArena* arena, double d);
    static JsonValue text_in(JsonArena* arena, std::string_view s);
    static JsonValue object_in(JsonArena* arena, const JsonShape* shape, JsonValue* values);

    Kind kind() const;
    bool is_null() const { return bits_ == 0; }
    bool is_bool() const { return tag() == kBool; }
    bool is_integer() const { return kind() == Kind::Integer; }
    bool is_real() const { return kind() == Kind::Real; }
    bool is_number() const { return tag() == kSmallInteger || tag() == kNumberBox; }
    bool is_text() const { return tag() == kShortText || tag() == kTextBlock; }
    bool is_array() const { return tag() == kArray; }
    bool is_object() const { return tag() == kObject; }

    // Each accessor expects its own kind; as_text gives "" for other kinds.
    bool as_bool() const { return (bits_ >> kTagBits) & 1; }
    std::int64_t as_integer() const;
    double as_real() const;
    double as_double() const { return is_integer() ? static_cast<double>(as_integer()) : as_real(); }
    std::string_view as_text() const;

    // Elements of an array; empty for other kinds. The mutable form turns a
    // value of another kind into an array.
    const std::vector<JsonValue>& items() const;
    std::vector<JsonValue>& items();

    // An object's members in order; none for other kinds.
    size_t member_count() const { return is_object() && address() ? shape()->size() : 0; }
    const JsonKey& key_at(size_t index) const { return shape()->key(index); }
    const JsonValue& value_at(size_t index) const { return values()[index]; }
    JsonValue& value_at(size_t index) { return values()[index]; }
    JsonMembers members() const;
    // Room for that many members, made an object when it is not one.
    void reserve_members(size_t count);

    // Object access; find returns nullptr when the key is absent.
    const JsonValue* find(std::string_view key) const;
    JsonValue* find(std::string_view key);
    const JsonValue* find(const JsonField& field) const;
    JsonValue* find(const JsonField& field);
    bool contains(std::string_view key) const { return find(key) != nullptr; }
    // Replaces the value in place when the key exists, else appends it
    // (a value of another kind becomes an object first).
    void set(std::string_view key, JsonValue value);
    void set(const JsonField& field, JsonValue value);
    bool remove(std::string_view key);

    friend bool operator==(const JsonValue& a, const JsonValue& b);

private:
    // The low three bits tell what the rest holds.
    static constexpr unsigned kTagBits = 3;
    static constexpr std::uint64_t kTagMask = 7;
    static constexpr std::uint64_t kNull = 0, kBool = 1, kSmallInteger = 2, kShortText = 3, kNumberBox = 4,
                                   kTextBlock = 5, kArray = 6, kObject = 7;
    // Pointers: the address in bits 3 to 50, a detail in bits 51 to 62
    // (an arena text's length; an integer's box), and bit 63 for the arena.
    static constexpr std::uint64_t kAddressMask = (std::uint64_t{1} << 48) - 1;
    static constexpr unsigned kDetailShift = 51;
    static constexpr std::uint64_t kDetailMask = (std::uint64_t{1} << 12) - 1;
    static constexpr std::uint64_t kInArena = std::uint64_t{1} << 63;
    static constexpr size_t kLongestShortText = 7;

    std::uint64_t tag() const { return bits_ & kTagMask; }
    bool in_arena() const { return (bits_ & kInArena) != 0; }
    std::uint64_t detail() const { return (bits_ >> kDetailShift) & kDetailMask; }
    void* address() const { return reinterpret_cast<void*>((bits_ >> kTagBits) & kAddressMask); }
    static std::uint64_t pointer_bits(std::uint64_t tag, const void* address, std::uint64_t detail, bool arena);

    // An object's block: its shape, then its values; a block of the value's
    // own has its capacity just before it.
    const JsonShape* shape() const { return *static_cast<const JsonShape* const*>(address()); }
    JsonValue* values() const { return reinterpret_cast<JsonValue*>(static_cast<char*>(address()) + sizeof(void*)); }
    size_t capacity() const;
    // Makes the object's block its own, with room for at least count values.
    void own_object_block(size_t count);
    void set_key(const JsonKey& key, JsonValue value);

    void release()
    {
        if (tag() >= kNumberBox)
            release_pointer();
    }
    void release_pointer();

    std::uint64_t bits_ = 0;
};

static_assert(std::endian::native == std::endian::little, "inline texts follow the tag byte");

struct JsonMember {
    const JsonKey& key;
    const JsonValue& value;
};

// An object's members, read in order.
class JsonMembers {
public:
    class iterator {
    public:
        using iterator_category = std::input_iterator_tag;
        using value_type = JsonMember;
        using difference_type = std::ptrdiff_t;
        using pointer = void;
        using reference = JsonMember;
        iterator(const JsonValue* object, size_t index) : object_(object), index_(index) {}
        JsonMember operator*() const { return {object_->key_at(index_), object_->value_at(index_)}; }
        iterator& operator++()
        {
            ++index_;
            return *this;
        }
        bool operator==(const iterator& other) const { return index_ == other.index_; }

    private:
        const JsonValue* object_;
        size_t index_;
    };

    explicit JsonMembers(const JsonValue& object) : object_(&object) {}
    size_t size() const { return object_->member_count(); }
    bool empty() const { return size() == 0; }
    JsonMember operator[](size_t index) const { return *iterator(object_, index); }
    JsonMember back() const { return (*this)[size() - 1]; }
    iterator begin() const { return {object_, 0}; }
    iterator end() const { return {object_, size()}; }

private:
    const JsonValue* object_;
};

inline JsonMembers JsonValue::members() const
{
    return JsonMembers(*this);
}

using RecordList = std::vector<JsonValue>;

}  // namespace velmora
