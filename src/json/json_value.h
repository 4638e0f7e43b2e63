// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "json/json_key.h"

namespace velmora {

struct JsonMember;

// One JSON value as read from or written to a data file. Objects keep their
// keys in order and numbers keep their kind (integer or real), so a record
// survives load and save unchanged, keys we do not know included.
//
// Sixteen bytes: a large collection holds over a million of these. A text of
// up to 14 bytes is kept inside the value; a longer one, an array's items
// and an object's members live on the heap, owned by the value.
class JsonValue {
public:
    enum class Kind : unsigned char { Null, Bool, Integer, Real, Text, Array, Object };

    JsonValue() = default;
    JsonValue(const JsonValue& other);
    JsonValue& operator=(const JsonValue& other);
    JsonValue(JsonValue&& other) noexcept
    {
        std::memcpy(bytes_, other.bytes_, sizeof bytes_);
        std::memset(other.bytes_, 0, sizeof other.bytes_);
    }
    JsonValue& operator=(JsonValue&& other) noexcept
    {
        if (this != &other) {
            release();
            std::memcpy(bytes_, other.bytes_, sizeof bytes_);
            std::memset(other.bytes_, 0, sizeof other.bytes_);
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

    Kind kind() const { return static_cast<Kind>(bytes_[kTagByte] & kKindBits); }
    bool is_null() const { return kind() == Kind::Null; }
    bool is_bool() const { return kind() == Kind::Bool; }
    bool is_integer() const { return kind() == Kind::Integer; }
    bool is_real() const { return kind() == Kind::Real; }
    bool is_number() const { return is_integer() || is_real(); }
    bool is_text() const { return kind() == Kind::Text; }
    bool is_array() const { return kind() == Kind::Array; }
    bool is_object() const { return kind() == Kind::Object; }

    // Each accessor expects its own kind; as_text gives "" for other kinds.
    bool as_bool() const { return bytes_[0] != 0; }
    std::int64_t as_integer() const { return word<std::int64_t>(); }
    double as_real() const { return word<double>(); }
    double as_double() const { return is_integer() ? static_cast<double>(as_integer()) : as_real(); }
    std::string_view as_text() const;

    // Elements of an array and members of an object; empty for other kinds.
    // The mutable forms turn a value of another kind into that container.
    const std::vector<JsonValue>& items() const;
    std::vector<JsonValue>& items();
    const std::vector<JsonMember>& members() const;
    std::vector<JsonMember>& members();

    // Object access; find returns nullptr when the key is absent.
    const JsonValue* find(std::string_view key) const;
    JsonValue* find(std::string_view key);
    bool contains(std::string_view key) const { return find(key) != nullptr; }
    // Replaces the value in place when the key exists, else appends it.
    void set(std::string_view key, JsonValue value);
    bool remove(std::string_view key);

    friend bool operator==(const JsonValue& a, const JsonValue& b);

private:
    static constexpr size_t kTagByte = 15;
    static constexpr size_t kLengthByte = 14;
    static constexpr size_t kInlineText = 14;
    static constexpr unsigned char kKindBits = 0x7F;
    static constexpr unsigned char kInlineFlag = 0x80;

    bool inline_text() const { return (bytes_[kTagByte] & kInlineFlag) != 0; }
    void set_tag(Kind kind, bool inline_text = false)
    {
        bytes_[kTagByte] = static_cast<unsigned char>(static_cast<unsigned char>(kind) | (inline_text ? kInlineFlag : 0));
    }
    template <typename T>
    T word() const
    {
        T value;
        std::memcpy(&value, bytes_, sizeof value);
        return value;
    }
    template <typename T>
    void set_word(T value)
    {
        std::memcpy(bytes_, &value, sizeof value);
    }
    // Frees what the value owns on the heap: a long text, items or members.
    void release()
    {
        const unsigned char tag = bytes_[kTagByte];
        if (tag >= static_cast<unsigned char>(Kind::Text) && tag <= static_cast<unsigned char>(Kind::Object))
            release_heap();
    }
    void release_heap();

    // Null is all zeros.
    alignas(8) unsigned char bytes_[16] = {};
};

struct JsonMember {
    JsonKey key;
    JsonValue value;
    friend bool operator==(const JsonMember& a, const JsonMember& b) = default;
};

using RecordList = std::vector<JsonValue>;

}  // namespace velmora
