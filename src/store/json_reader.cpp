// SPDX-License-Identifier: GPL-3.0-or-later
#include "store/json_reader.h"

#include <rapidjson/error/en.h>
#include <rapidjson/memorystream.h>
#include <rapidjson/reader.h>

#include <limits>
#include <vector>

namespace velmora {
namespace {

// Builds JsonValues straight from the parser's events; a stack of open
// containers, with a pending key for the innermost object.
class Builder {
public:
    bool Null() { return put(JsonValue()); }
    bool Bool(bool b) { return put(JsonValue::boolean(b)); }
    bool Int(int i) { return put(JsonValue::integer(i)); }
    bool Uint(unsigned u) { return put(JsonValue::integer(u)); }
    bool Int64(int64_t i) { return put(JsonValue::integer(i)); }
    bool Uint64(uint64_t u)
    {
        if (u > static_cast<uint64_t>(std::numeric_limits<int64_t>::max()))
            return put(JsonValue::real(static_cast<double>(u)));
        return put(JsonValue::integer(static_cast<int64_t>(u)));
    }
    bool Double(double d) { return put(JsonValue::real(d)); }
    bool RawNumber(const char*, rapidjson::SizeType, bool) { return false; }
    bool String(const char* s, rapidjson::SizeType length, bool)
    {
        return put(JsonValue::text(std::string(s, length)));
    }
    bool StartObject()
    {
        stack_.push_back(JsonValue::object());
        return true;
    }
    bool Key(const char* s, rapidjson::SizeType length, bool)
    {
        keys_.emplace_back(s, length);
        return true;
    }
    bool EndObject(rapidjson::SizeType) { return close(); }
    bool StartArray()
    {
        stack_.push_back(JsonValue::array());
        return true;
    }
    bool EndArray(rapidjson::SizeType) { return close(); }

    JsonValue take() { return std::move(root_); }

private:
    bool close()
    {
        JsonValue done = std::move(stack_.back());
        stack_.pop_back();
        return put(std::move(done));
    }

    bool put(JsonValue value)
    {
        if (stack_.empty()) {
            root_ = std::move(value);
            return true;
        }
        JsonValue& top = stack_.back();
        if (top.is_array()) {
            top.items().push_back(std::move(value));
        } else {
            // Duplicate keys: the last one wins, in the first one's place.
            std::string key = std::move(keys_.back());
            keys_.pop_back();
            if (JsonValue* existing = top.find(key))
                *existing = std::move(value);
            else
                top.members().push_back(JsonMember{std::move(key), std::move(value)});
        }
        return true;
    }

    std::vector<JsonValue> stack_;
    std::vector<std::string> keys_;
    JsonValue root_;
};

std::pair<size_t, size_t> line_and_column(std::string_view text, size_t offset)
{
    size_t line = 1;
    size_t column = 1;
    for (size_t i = 0; i < offset && i < text.size(); ++i) {
        if (text[i] == '\n') {
            ++line;
            column = 1;
        } else {
            ++column;
        }
    }
    return {line, column};
}

}  // namespace

JsonParseResult parse_json(std::string_view text)
{
    constexpr unsigned flags = rapidjson::kParseFullPrecisionFlag | rapidjson::kParseNanAndInfFlag |
                               rapidjson::kParseValidateEncodingFlag;
    // Editors on some systems start UTF-8 files with a byte-order mark.
    if (text.substr(0, 3) == "\xEF\xBB\xBF")
        text.remove_prefix(3);
    rapidjson::MemoryStream stream(text.data(), text.size());
    rapidjson::Reader reader;
    Builder builder;
    JsonParseResult result;
    const rapidjson::ParseResult parsed = reader.Parse<flags>(stream, builder);
    if (parsed.IsError()) {
        auto [line, column] = line_and_column(text, parsed.Offset());
        result.error = std::string(rapidjson::GetParseError_En(parsed.Code())) + " (line " +
                       std::to_string(line) + ", column " + std::to_string(column) + ")";
        return result;
    }
    result.ok = true;
    result.value = builder.take();
    return result;
}

}  // namespace velmora
