// SPDX-License-Identifier: GPL-3.0-or-later
#include "json/json_reader.h"

// Let the parser skip white space and scan strings sixteen bytes at a time.
#if defined(__SSE4_2__)
#define RAPIDJSON_SSE42
#elif defined(__SSE2__)
#define RAPIDJSON_SSE2
#endif
#include <rapidjson/error/en.h>
#include <rapidjson/reader.h>

#include "json/json_arena.h"
#include "json/number_parse.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdint>
#include <cstring>
#include <deque>
#include <memory>
#include <vector>

// GCC 12 takes the move of an empty JsonValue's variant, once inlined into
// the parser, for a read of uninitialised storage; it is not.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif

namespace velmora {
namespace {

// A text this long is a data file: its values are laid out in an arena.
constexpr size_t kArenaFrom = 64 * 1024;

// Builds JsonValues straight from the parser's events: a stack of open
// containers; for an object, the member whose value comes next.
class Builder {
public:
    // Values of a large text take their blocks from an arena.
    explicit Builder(bool use_arena = false)
    {
        if (use_arena)
            arena_ = std::make_unique<JsonArena>();
    }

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
        if (!replaced_.empty()) {
            const auto offset = static_cast<size_t>(s - base_);
            while (next_replaced_ < replaced_.size() && replaced_[next_replaced_].first < offset)
                ++next_replaced_;
            if (next_replaced_ < replaced_.size() && replaced_[next_replaced_].first == offset)
                text = replaced_[next_replaced_++].second;
        }
        JsonNumberText number;
        if (!read_json_number(text, number))
            return false;
        if (number.integer)
            return put(JsonValue::integer_in(arena_.get(), number.whole));
        return put(JsonValue::real_in(arena_.get(), number.real));
    }

    bool String(const char* s, rapidjson::SizeType length, bool)
    {
        const std::string_view text(s, length);
        if (check_utf8_ && first_invalid_utf8(text) != std::string_view::npos)
            return false;
        return put(JsonValue::text_in(arena_.get(), text));
    }
    bool StartObject()
    {
        if (!may_open())
            return false;
        const size_t depth = stack_.size();
        if (open_members_.size() <= depth)
            open_members_.resize(depth + 1);
        open_members_[depth].keys.clear();
        open_members_[depth].values.clear();
        open_members_[depth].seen = 0;
        stack_.push_back(Frame{JsonValue(), &open_members_[depth]});
        return true;
    }
    bool Key(const char* s, rapidjson::SizeType length, bool)
    {
        // A repeated key keeps its first place and takes the last value.
        Frame& top = stack_.back();
        OpenMembers& open = *top.members;
        const std::string_view text(s, length);
        const std::optional<JsonKey> known = known_key(text);
        if (!known)
            return false;
        const std::uintptr_t identity = known->identity();
        // A key not seen in this object skips the search for a repeat.
        const std::uint64_t seen = std::uint64_t{1} << ((identity >> 4) & 63);
        const bool may_repeat = !known->shared() || (open.seen & seen) != 0;
        open.seen |= seen;
        for (size_t i = 0; may_repeat && i < open.keys.size(); ++i) {
            if (open.keys[i].identity() == identity || (!known->shared() && open.keys[i] == *known)) {
                top.pending = i;
                return true;
            }
        }
        top.pending = open.keys.size();
        open.keys.push_back(*known);
        open.values.emplace_back();
        return true;
    }
    bool EndObject(rapidjson::SizeType)
    {
        OpenMembers& open = *stack_.back().members;
        const JsonShape* shape = shape_of(stack_.size() - 1, open.keys);
        stack_.back().value = JsonValue::object_in(arena_.get(), shape, open.values.data());
        return close();
    }
    bool StartArray()
    {
        if (!may_open())
            return false;
        stack_.push_back(Frame{JsonValue::array(), nullptr});
        stack_.back().items = &stack_.back().value.items();
        return true;
    }
    bool EndArray(rapidjson::SizeType)
    {
        // A list read whole keeps no room to grow: it may hold many records.
        if (stack_.back().items->capacity() > stack_.back().items->size() + 16)
            stack_.back().items->shrink_to_fit();
        return close();
    }

    JsonValue take() { return std::move(root_); }
    // Told each time an element of the outermost array is complete.
    void on_element_read(std::function<void()> read) { element_read_ = std::move(read); }
    bool too_deep() const { return too_deep_; }
    // Every string and key is checked as UTF-8 as it is read, while its bytes
    // are at hand: the text is gone over once. Only strings and keys can hold
    // bytes beyond ASCII; anywhere else they fail the parse anyway.
    void check_utf8() { check_utf8_ = true; }
    // Numbers that the parser could not take, in document order: each was
    // blanked to "0" in the parsed text and is read from its original here.
    void set_replaced_numbers(const char* base, std::vector<std::pair<size_t, std::string_view>> replaced)
    {
        base_ = base;
        replaced_ = std::move(replaced);
    }

private:
    // The members of an open object so far, kept per depth and reused.
    struct OpenMembers {
        std::vector<JsonKey> keys;
        std::vector<JsonValue> values;
        std::uint64_t seen = 0;  // a bit for each key's identity, for repeats
    };
    // An open container. The pointers reach into the value's own heap data
    // or the builder's, so they stay valid while the frame itself moves.
    struct Frame {
        JsonValue value;
        OpenMembers* members = nullptr;
        std::vector<JsonValue>* items = nullptr;
        size_t pending = 0;  // member whose value comes next
    };

    // The shape of these keys, retained: records of a list mostly have the
    // keys of one of the last few records at the same depth.
    const JsonShape* shape_of(size_t depth, const std::vector<JsonKey>& keys)
    {
        if (recent_shapes_.size() <= depth)
            recent_shapes_.resize(depth + 1);
        RecentShapes& recent = recent_shapes_[depth];
        for (const JsonShape* shape : recent.shapes) {
            if (!shape || shape->size() != keys.size())
                continue;
            size_t i = 0;
            while (i < keys.size() && shape->key(i).identity() == keys[i].identity())
                ++i;
            if (i == keys.size())
                return shape;  // a kept shape: no reference to take
        }
        const JsonShape* shape = JsonShape::of(keys.data(), keys.size());
        // Only kept shapes are remembered; they outlive the builder.
        if (shape->kept()) {
            recent.shapes[recent.next] = shape;
            recent.next = (recent.next + 1) % recent.shapes.size();
        }
        return shape;
    }

    // Keys are short: compared a word at a time, without a library call.
    static bool same_text(const std::string& key, std::string_view text)
    {
        const size_t size = key.size();
        if (size != text.size())
            return false;
        const char* a = key.data();
        const char* b = text.data();
        size_t i = 0;
        for (; i + 8 <= size; i += 8) {
            std::uint64_t x, y;
            std::memcpy(&x, a + i, 8);
            std::memcpy(&y, b + i, 8);
            if (x != y)
                return false;
        }
        for (; i < size; ++i) {
            if (a[i] != b[i])
                return false;
        }
        return true;
    }

    // The key of that text: the records of a list repeat a few keys, found
    // here without taking the process-wide table's lock again.
    // None for a new key that is not UTF-8 text, when checked.
    std::optional<JsonKey> known_key(std::string_view text)
    {
        // Records list their keys in the same order: the search starts after
        // the last key found and mostly ends at once.
        const size_t count = known_keys_.size();
        for (size_t n = 0; n < count; ++n) {
            const size_t at = (next_known_ + n) % count;
            if (same_text(known_keys_[at].str(), text)) {
                next_known_ = at + 1;
                return known_keys_[at];
            }
        }
        if (check_utf8_ && first_invalid_utf8(text) != std::string_view::npos)
            return std::nullopt;
        JsonKey key(text);
        if (count < kMaxKnownKeys) {
            known_keys_.push_back(key);
            next_known_ = count + 1;
        }
        return key;
    }

    bool close()
    {
        JsonValue done = std::move(stack_.back().value);
        stack_.pop_back();
        const bool ok = put(std::move(done));
        if (stack_.size() == 1 && element_read_)
            element_read_();
        return ok;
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
            top.members->values[top.pending] = std::move(value);
        return true;
    }

    bool may_open()
    {
        if (stack_.size() < kMaxJsonDepth)
            return true;
        too_deep_ = true;
        return false;
    }

    std::unique_ptr<JsonArena> arena_;
    std::vector<Frame> stack_;
    std::deque<OpenMembers> open_members_;  // grows at its end only: frames keep pointers into it
    struct RecentShapes {
        std::array<const JsonShape*, 8> shapes{};
        size_t next = 0;
    };
    std::vector<RecentShapes> recent_shapes_;
    bool too_deep_ = false;
    bool check_utf8_ = false;
    const char* base_ = nullptr;
    std::vector<std::pair<size_t, std::string_view>> replaced_;
    size_t next_replaced_ = 0;
    static constexpr size_t kMaxKnownKeys = 64;
    std::vector<JsonKey> known_keys_;
    size_t next_known_ = 0;
    JsonValue root_;
    std::function<void()> element_read_;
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

// read, when given, is told how many characters the parser took: it stops
// at a NUL. consumed, when given, is told every megabyte or so how far the
// parser has read; nothing before that is looked at again.
rapidjson::ParseResult parse_into(char* buffer, Builder& builder, size_t* read = nullptr,
                                  const std::function<void(const char*)>& consumed = {})
{
    constexpr unsigned flags =
        rapidjson::kParseInsituFlag | rapidjson::kParseNumbersAsStringsFlag | rapidjson::kParseNanAndInfFlag;
    rapidjson::InsituStringStream stream(buffer);
    if (consumed) {
        builder.on_element_read([&stream, &consumed, told = static_cast<const char*>(buffer)]() mutable {
            constexpr std::ptrdiff_t kStep = 1 << 20;
            if (stream.src_ - told >= kStep) {
                told = stream.src_;
                consumed(told);
            }
        });
    }
    rapidjson::Reader reader;
    const rapidjson::ParseResult parsed = reader.Parse<flags>(stream, builder);
    if (read)
        *read = stream.Tell();
    return parsed;
}

// Offsets and lengths of the number texts outside strings: runs of digits,
// signs, points and exponents that hold a digit and do not run into a word
// (as the minus of -Infinity does).
std::vector<std::pair<size_t, size_t>> number_tokens(std::string_view json)
{
    auto is_number_char = [](char c) {
        return (c >= '0' && c <= '9') || c == '-' || c == '+' || c == '.' || c == 'e' || c == 'E';
    };
    std::vector<std::pair<size_t, size_t>> tokens;
    size_t i = 0;
    while (i < json.size()) {
        const char c = json[i];
        if (c == '"') {
            for (++i; i < json.size() && json[i] != '"'; ++i) {
                if (json[i] == '\\')
                    ++i;
            }
            ++i;
        } else if (c == '-' || (c >= '0' && c <= '9')) {
            size_t end = i;
            while (end < json.size() && is_number_char(json[end]))
                ++end;
            const std::string_view token = json.substr(i, end - i);
            const bool runs_into_word = end < json.size() && std::isalpha(static_cast<unsigned char>(json[end]));
            if (!runs_into_word && token.find_first_of("0123456789") != std::string_view::npos)
                tokens.emplace_back(i, end - i);
            i = end;
        } else if (std::isalpha(static_cast<unsigned char>(c))) {
            // A word such as true or NaN, or garbage: its letters and digits go together.
            while (i < json.size() && std::isalnum(static_cast<unsigned char>(json[i])))
                ++i;
        } else {
            ++i;
        }
    }
    return tokens;
}

}  // namespace

std::optional<JsonValue> parse_json_in_place(std::string& text)
{
    const size_t length = text.size();
    text.append(kJsonPadding, '\0');
    return parse_json_in_place(text.data(), length);
}

std::optional<JsonValue> parse_json_in_place(char* text, size_t length, const std::function<void(const char*)>& consumed)
{
    const size_t start = std::string_view(text, length).starts_with("\xEF\xBB\xBF") ? 3 : 0;
    Builder builder(length >= kArenaFrom);
    builder.check_utf8();
    size_t read = 0;
    const rapidjson::ParseResult parsed = parse_into(text + start, builder, &read, consumed);
    // A text the parser did not read to its end holds a NUL, which parse_json refuses.
    if (parsed.IsError() || builder.too_deep() || read != length - start)
        return std::nullopt;
    return builder.take();
}

JsonParseResult parse_json(std::string_view text)
{
    // The text is checked as UTF-8 first, then parsed in place in a copy,
    // which spares the parser a copy of every single string and leaves the
    // original intact for locating an error.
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

    const std::string_view json = text.substr(start);
    // The vectorised scanning reads whole 16-byte blocks: padding keeps it
    // inside the buffer. Parsing stops at the first NUL.
    auto padded = [&] {
        std::string buffer(json);
        buffer.append(16, '\0');
        return buffer;
    };
    std::string buffer = padded();
    Builder builder(json.size() >= kArenaFrom);
    rapidjson::ParseResult parsed = parse_into(buffer.data(), builder);
    if (parsed.Code() == rapidjson::kParseErrorNumberTooBig) {
        // The parser refuses numbers beyond the double range, which Python
        // reads as infinities. Parse once more with every number blanked to
        // "0" and the builder reading the original texts instead.
        buffer = padded();
        std::vector<std::pair<size_t, std::string_view>> replaced;
        for (const auto& [offset, length] : number_tokens(json)) {
            replaced.emplace_back(offset, json.substr(offset, length));
            buffer.replace(offset, length, std::string(length, ' ').replace(0, 1, "0"));
        }
        builder = Builder(json.size() >= kArenaFrom);
        builder.set_replaced_numbers(buffer.data(), std::move(replaced));
        parsed = parse_into(buffer.data(), builder);
    }
    if (builder.too_deep())
        return fail("nesting deeper than " + std::to_string(kMaxJsonDepth) + " levels", start + parsed.Offset() - 1);
    if (parsed.IsError())
        return fail(rapidjson::GetParseError_En(parsed.Code()), start + parsed.Offset());
    result.ok = true;
    result.value = builder.take();
    return result;
}

}  // namespace velmora
