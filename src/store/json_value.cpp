// SPDX-License-Identifier: GPL-3.0-or-later
#include "store/json_value.h"

#include <algorithm>
#include <cmath>

namespace velmora {

JsonValue JsonValue::boolean(bool b)
{
    JsonValue v;
    v.kind_ = Kind::Bool;
    v.bool_ = b;
    return v;
}

JsonValue JsonValue::integer(std::int64_t i)
{
    JsonValue v;
    v.kind_ = Kind::Integer;
    v.integer_ = i;
    return v;
}

JsonValue JsonValue::real(double d)
{
    JsonValue v;
    v.kind_ = Kind::Real;
    v.real_ = d;
    return v;
}

JsonValue JsonValue::text(std::string s)
{
    JsonValue v;
    v.kind_ = Kind::Text;
    v.text_ = std::move(s);
    return v;
}

JsonValue JsonValue::array()
{
    JsonValue v;
    v.kind_ = Kind::Array;
    return v;
}

JsonValue JsonValue::object()
{
    JsonValue v;
    v.kind_ = Kind::Object;
    return v;
}

const JsonValue* JsonValue::find(std::string_view key) const
{
    for (const auto& m : members_) {
        if (m.key == key)
            return &m.value;
    }
    return nullptr;
}

JsonValue* JsonValue::find(std::string_view key)
{
    for (auto& m : members_) {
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
    members_.push_back(JsonMember{std::string(key), std::move(value)});
}

bool JsonValue::remove(std::string_view key)
{
    auto it = std::find_if(members_.begin(), members_.end(),
                           [&](const JsonMember& m) { return m.key == key; });
    if (it == members_.end())
        return false;
    members_.erase(it);
    return true;
}

bool operator==(const JsonValue& a, const JsonValue& b)
{
    if (a.kind_ != b.kind_)
        return false;
    switch (a.kind_) {
    case JsonValue::Kind::Null: return true;
    case JsonValue::Kind::Bool: return a.bool_ == b.bool_;
    case JsonValue::Kind::Integer: return a.integer_ == b.integer_;
    case JsonValue::Kind::Real:
        // Same bits for our purposes: NaN equals NaN, 0.0 differs from -0.0.
        if (std::isnan(a.real_) || std::isnan(b.real_))
            return std::isnan(a.real_) && std::isnan(b.real_);
        return a.real_ == b.real_ && std::signbit(a.real_) == std::signbit(b.real_);
    case JsonValue::Kind::Text: return a.text_ == b.text_;
    case JsonValue::Kind::Array: return a.items_ == b.items_;
    case JsonValue::Kind::Object: return a.members_ == b.members_;
    }
    return false;
}

}  // namespace velmora
