// SPDX-License-Identifier: GPL-3.0-or-later
#include "store/json_reader.h"

// Let the parser skip white space and scan strings sixteen bytes at a time.
#if defined(__SSE4_2__)
#define RAPIDJSON_SSE42
#elif defined(__SSE2__)
#define RAPIDJSON_SSE2
#endif
#include <rapidjson/error/en.h>
#include <rapidjson/reader.h>

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <cstring>
#include <limits>
#include <vector>

namespace velmora {
namespace {

// Builds JsonValues straight from the parser's events: a stack of open
// containers; for an object, the member whose value comes next.
class Builder {
public:
    bool Null() { return put(JsonValue()); }
    bool Bool(bool b) { return put(JsonValue::boolean(b)); }
    // Numbers arrive as their text and are read here: from_chars gives the
    // exact double, and the words are checked whole (the parser alone would
    // take "-Infe99" for a number).
    bool Int(int) { return false; }
    bool Uint(unsigned) { return false; }
    bool Int64(int64_t) { return false; }
    bool Uint64(uint64_t) { return false; }
    bool Double(double) { return false; }
    bool RawNumber(const char* s, rapidjson::SizeType length, bool)
    {
        std::string_view text(s, length);
        const bool negative = text.starts_with('-');
        const std::string_view body = negative ? text.substr(1) : text;
        if (body == "NaN")
            return put(JsonValue::real(std::numeric_limits<double>::quiet_NaN()));
        if (body == "Infinity" || body == "Inf")
            return put(JsonValue::real(negative ? -std::numeric_limits<double>::infinity()
                                                : std::numeric_limits<double>::infinity()));
        if (body.empty() || body.find_first_not_of("0123456789.eE+-") != std::string_view::npos)
            return false;
        if (body.find_first_of(".eE") == std::string_view::npos) {
            int64_t integer = 0;
            const auto [at, ec] = std::from_chars(text.data(), text.data() + text.size(), integer);
            if (ec == std::errc() && at == text.data() + text.size())
                return put(JsonValue::integer(integer));
            // Beyond 64 bits: kept as the nearest real.
        }
        double real = 0;
        const auto [at, ec] = std::from_chars(text.data(), text.data() + text.size(), real);
        if (at != text.data() + text.size())
            return false;
        if (ec == std::errc::result_out_of_range) {
            // Too large is infinite, too small is zero, as Python reads them.
            const auto e = body.find_first_of("eE");
            const bool tiny = e != std::string_view::npos && body.substr(e + 1).starts_with('-');
            real = tiny ? 0.0 : std::numeric_limits<double>::infinity();
            if (negative)
                real = -real;
        } else if (ec != std::errc()) {
            return false;
        }
        return put(JsonValue::real(real));
    }
    bool String(const char* s, rapidjson::SizeType length, bool)
    {
        return put(JsonValue::text(std::string(s, length)));
    }
    bool StartObject()
    {
        Frame frame{JsonValue::object()};
        frame.members = &frame.value.members();
        // Records of one list mostly share their keys: size for the last one.
        const size_t depth = stack_.size();
        if (depth < kMaxHintDepth && member_hint_[depth] > 0)
            frame.members->reserve(member_hint_[depth]);
        stack_.push_back(std::move(frame));
        return true;
    }
    bool Key(const char* s, rapidjson::SizeType length, bool)
    {
        // A repeated key keeps its first place and takes the last value.
        Frame& top = stack_.back();
        auto& members = *top.members;
        const std::string_view key(s, length);
        for (size_t i = 0; i < members.size(); ++i) {
            if (members[i].key == key) {
                top.pending = i;
                return true;
            }
        }
        top.pending = members.size();
        members.push_back(JsonMember{std::string(key), JsonValue()});
        return true;
    }
    bool EndObject(rapidjson::SizeType)
    {
        const size_t depth = stack_.size() - 1;
        if (depth < kMaxHintDepth)
            member_hint_[depth] = stack_.back().members->size();
        return close();
    }
    bool StartArray()
    {
        Frame frame{JsonValue::array()};
        frame.items = &frame.value.items();
        stack_.push_back(std::move(frame));
        return true;
    }
    bool EndArray(rapidjson::SizeType) { return close(); }

    JsonValue take() { return std::move(root_); }

private:
    // An open container. The pointers reach into the value's own heap data,
    // so they stay valid while the frame itself moves.
    struct Frame {
        JsonValue value;
        std::vector<JsonValue>* items = nullptr;
        std::vector<JsonMember>* members = nullptr;
        size_t pending = 0;  // member whose value comes next
    };

    bool close()
    {
        JsonValue done = std::move(stack_.back().value);
        stack_.pop_back();
        return put(std::move(done));
    }

    bool put(JsonValue&& value)
    {
        if (stack_.empty()) {
            root_ = std::move(value);
            return true;
        }
        Frame& top = stack_.back();
        if (top.items)
            top.items->push_back(std::move(value));
        else
            (*top.members)[top.pending].value = std::move(value);
        return true;
    }

    static constexpr size_t kMaxHintDepth = 8;
    std::vector<Frame> stack_;
    size_t member_hint_[kMaxHintDepth] = {};
    JsonValue root_;
};

}  // namespace

size_t first_invalid_utf8(std::string_view text)
{
    const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
    const size_t n = text.size();
    size_t i = 0;
    while (i < n) {
        // Plain ASCII, eight bytes at a time.
        if (i + 8 <= n) {
            std::uint64_t word = 0;
            std::memcpy(&word, bytes + i, 8);
            if ((word & 0x8080808080808080ULL) == 0) {
                i += 8;
                continue;
            }
        }
        if (bytes[i] < 0x80) {
            ++i;
            continue;
        }
        const unsigned char c = bytes[i];
        size_t length = 0;
        unsigned char low = 0x80, high = 0xBF;  // allowed range of the second byte
        if (c >= 0xC2 && c <= 0xDF) {
            length = 2;
        } else if (c >= 0xE0 && c <= 0xEF) {
            length = 3;
            if (c == 0xE0)
                low = 0xA0;
            if (c == 0xED)
                high = 0x9F;
        } else if (c >= 0xF0 && c <= 0xF4) {
            length = 4;
            if (c == 0xF0)
                low = 0x90;
            if (c == 0xF4)
                high = 0x8F;
        } else {
            return i;
        }
        if (i + length > n || bytes[i + 1] < low || bytes[i + 1] > high)
            return i;
        for (size_t k = 2; k < length; ++k) {
            if ((bytes[i + k] & 0xC0) != 0x80)
                return i;
        }
        i += length;
    }
    return std::string_view::npos;
}

namespace {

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
    // The text is checked as UTF-8 first, then parsed in place in a copy,
    // which spares the parser a copy of every single string and leaves the
    // original intact for locating an error.
    constexpr unsigned flags =
        rapidjson::kParseInsituFlag | rapidjson::kParseNumbersAsStringsFlag | rapidjson::kParseNanAndInfFlag;
    JsonParseResult result;
    auto fail = [&](const std::string& what, size_t offset) {
        auto [line, column] = line_and_column(text, offset);
        result.error = what + " (line " + std::to_string(line) + ", column " + std::to_string(column) + ")";
        return result;
    };
    // Editors on some systems start UTF-8 files with a byte-order mark.
    const size_t start = text.starts_with("\xEF\xBB\xBF") ? 3 : 0;
    if (const size_t bad = first_invalid_utf8(text.substr(start)); bad != std::string_view::npos)
        return fail("Invalid UTF-8 encoding in text", start + bad);
    if (const size_t nul = text.find('\0'); nul != std::string_view::npos)
        return fail("Invalid value", nul);

    // The vectorised scanning reads whole 16-byte blocks: padding keeps it
    // inside the buffer. Parsing stops at the first NUL.
    std::string buffer(text.substr(start));
    buffer.append(16, '\0');
    rapidjson::InsituStringStream stream(buffer.data());
    rapidjson::Reader reader;
    Builder builder;
    const rapidjson::ParseResult parsed = reader.Parse<flags>(stream, builder);
    if (parsed.IsError())
        return fail(rapidjson::GetParseError_En(parsed.Code()), start + parsed.Offset());
    result.ok = true;
    result.value = builder.take();
    return result;
}

}  // namespace velmora
