// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "store/json_key.h"

namespace velmora {

struct JsonMember;

// One JSON value as read from or written to a data file. Objects keep their
// keys in order and numbers keep their kind (integer or real), so a record
// survives load and save unchanged, keys we do not know included.
class JsonValue {
public:
    enum class Kind { Null, Bool, Integer, Real, Text, Array, Object };

    JsonValue() = default;
    JsonValue(const JsonValue& other);
    JsonValue& operator=(const JsonValue& other);
    JsonValue(JsonValue&&) noexcept = default;
    JsonValue& operator=(JsonValue&&) noexcept = default;
    ~JsonValue();

    static JsonValue boolean(bool b);
    static JsonValue integer(std::int64_t i);
    static JsonValue real(double d);
    static JsonValue text(std::string s);
    static JsonValue array();
    static JsonValue object();

    Kind kind() const { return static_cast<Kind>(storage_.index()); }
    bool is_null() const { return kind() == Kind::Null; }
    bool is_bool() const { return kind() == Kind::Bool; }
    bool is_integer() const { return kind() == Kind::Integer; }
    bool is_real() const { return kind() == Kind::Real; }
    bool is_number() const { return is_integer() || is_real(); }
    bool is_text() const { return kind() == Kind::Text; }
    bool is_array() const { return kind() == Kind::Array; }
    bool is_object() const { return kind() == Kind::Object; }

    // Each accessor expects its own kind; as_text gives "" for other kinds.
    bool as_bool() const { return std::get<bool>(storage_); }
    std::int64_t as_integer() const { return std::get<std::int64_t>(storage_); }
    double as_real() const { return std::get<double>(storage_); }
    double as_double() const { return is_integer() ? static_cast<double>(as_integer()) : as_real(); }
    const std::string& as_text() const;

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
    struct ArrayData;
    struct ObjectData;
    // Kept small: a large collection holds over a hundred thousand of these.
    // The order of the alternatives follows Kind.
    std::variant<std::monostate, bool, std::int64_t, double, std::string, std::unique_ptr<ArrayData>,
                 std::unique_ptr<ObjectData>>
        storage_;
};

struct JsonMember {
    JsonKey key;
    JsonValue value;
    friend bool operator==(const JsonMember& a, const JsonMember& b) = default;
};

struct JsonValue::ArrayData {
    std::vector<JsonValue> items;
};

struct JsonValue::ObjectData {
    std::vector<JsonMember> members;
};

using RecordList = std::vector<JsonValue>;

}  // namespace velmora
