// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace velmora {

struct JsonMember;

// One JSON value as read from or written to a data file. Objects keep their
// keys in order and numbers keep their kind (integer or real), so a record
// survives load and save unchanged, keys we do not know included.
class JsonValue {
public:
    enum class Kind { Null, Bool, Integer, Real, Text, Array, Object };

    JsonValue() = default;
    static JsonValue boolean(bool b);
    static JsonValue integer(std::int64_t i);
    static JsonValue real(double d);
    static JsonValue text(std::string s);
    static JsonValue array();
    static JsonValue object();

    Kind kind() const { return kind_; }
    bool is_null() const { return kind_ == Kind::Null; }
    bool is_bool() const { return kind_ == Kind::Bool; }
    bool is_integer() const { return kind_ == Kind::Integer; }
    bool is_real() const { return kind_ == Kind::Real; }
    bool is_number() const { return is_integer() || is_real(); }
    bool is_text() const { return kind_ == Kind::Text; }
    bool is_array() const { return kind_ == Kind::Array; }
    bool is_object() const { return kind_ == Kind::Object; }

    bool as_bool() const { return bool_; }
    std::int64_t as_integer() const { return integer_; }
    double as_real() const { return real_; }
    double as_double() const { return is_integer() ? static_cast<double>(integer_) : real_; }
    const std::string& as_text() const { return text_; }

    const std::vector<JsonValue>& items() const { return items_; }
    std::vector<JsonValue>& items() { return items_; }
    const std::vector<JsonMember>& members() const { return members_; }
    std::vector<JsonMember>& members() { return members_; }

    // Object access; find returns nullptr when the key is absent.
    const JsonValue* find(std::string_view key) const;
    JsonValue* find(std::string_view key);
    bool contains(std::string_view key) const { return find(key) != nullptr; }
    // Replaces the value in place when the key exists, else appends it.
    void set(std::string_view key, JsonValue value);
    bool remove(std::string_view key);

    friend bool operator==(const JsonValue& a, const JsonValue& b);

private:
    Kind kind_ = Kind::Null;
    bool bool_ = false;
    std::int64_t integer_ = 0;
    double real_ = 0.0;
    std::string text_;
    std::vector<JsonValue> items_;
    std::vector<JsonMember> members_;
};

struct JsonMember {
    std::string key;
    JsonValue value;
    friend bool operator==(const JsonMember& a, const JsonMember& b) = default;
};

using RecordList = std::vector<JsonValue>;

}  // namespace velmora
