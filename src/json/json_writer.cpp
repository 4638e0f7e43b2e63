// SPDX-License-Identifier: GPL-3.0-or-later
#include "json/json_writer.h"

#include <charconv>
#include <cmath>

#include "json/number_text.h"

namespace velmora {
namespace {

// Out is a std::string, or a TextBuffer for a data file's tens of megabytes.
template <typename Out>
struct Writer {
public:
    // Keeps only the pointer, so the line end's text must outlive the writer.
    explicit Writer(const char* line_end) : line_end_(line_end) {}

    // Appends v to out, calling itself through list and object for nested values. depth is the
    // indent level of the line on which the value starts; the caller has already written that
    // indent, so only the inner lines and the closing bracket are indented here.
    void value(const JsonValue& v, int depth)
    {
        switch (v.kind()) {
        case JsonValue::Kind::Null: out += "null"; break;
        case JsonValue::Kind::Bool: out += v.as_bool() ? "true" : "false"; break;
        case JsonValue::Kind::Integer: {
            // The longest 64-bit integer, -9223372036854775808, has 20 characters, so to_chars
            // cannot run out of room.
            char buffer[24];
            const char* end = std::to_chars(buffer, buffer + sizeof buffer, v.as_integer()).ptr;
            out.append(buffer, static_cast<size_t>(end - buffer));
            break;
        }
        case JsonValue::Kind::Real: real(v.as_real()); break;
        case JsonValue::Kind::Text: text(v.as_text()); break;
        case JsonValue::Kind::Array: array(v, depth); break;
        case JsonValue::Kind::Object: object(v, depth); break;
        }
    }

    Out out;

    void newline(int depth)
    {
        out += line_end_;
        out.append(static_cast<size_t>(depth) * 2, ' ');
    }

    void real(double d)
    {
        // The sign and payload of a NaN are dropped: each NaN comes out as the same word.
        if (std::isnan(d))
            out += "NaN";
        else if (std::isinf(d))
            out += d < 0 ? "-Infinity" : "Infinity";
        else {
            char buffer[kShortestRealMax];
            out.append(buffer, write_shortest_real(d, buffer));
        }
    }

    void array(const JsonValue& v, int depth) { list(v.items(), depth); }

    // Takes a bare vector so that the list functions can write one without a JsonValue around it.
    // Each comma is written before the next item, so none is left in front of the closing bracket.
    void list(const std::vector<JsonValue>& items, int depth)
    {
        if (items.empty()) {
            out += "[]";
            return;
        }
        out += '[';
        bool first = true;
        for (const auto& item : items) {
            if (!first)
                out += ',';
            first = false;
            newline(depth + 1);
            value(item, depth + 1);
        }
        newline(depth);
        out += ']';
    }

    void object(const JsonValue& v, int depth)
    {
        if (v.members().empty()) {
            out += "{}";
            return;
        }
        out += '{';
        bool first = true;
        // Members go out in stored order, with repeated keys kept, so the order survives a load
        // and save.
        for (const auto& member : v.members()) {
            if (!first)
                out += ',';
            first = false;
            newline(depth + 1);
            text(member.key.str());
            out += ": ";
            value(member.value, depth + 1);
        }
        newline(depth);
        out += '}';
    }

    void unicode_escape(unsigned code)
    {
        static const char hex[] = "0123456789abcdef";
        out += "\\u";
        out += hex[(code >> 12) & 0xF];
        out += hex[(code >> 8) & 0xF];
        out += hex[(code >> 4) & 0xF];
        out += hex[code & 0xF];
    }

    // Decodes UTF-8; a byte that does not start a valid sequence is taken
    // as the code point of the same value so nothing is silently dropped.
    void text(std::string_view s)
    {
        out += '"';
        const auto* p = reinterpret_cast<const unsigned char*>(s.data());
        const auto* end = p + s.size();
        while (p < end) {
            // Runs of plain printable ASCII go out in one piece.
            const auto* run = p;
            // Stops at a quote, a backslash, a control character, 0x7F or a byte from 0x80 up,
            // which are the bytes that need an escape.
            while (p < end && *p >= 0x20 && *p <= 0x7E && *p != '"' && *p != '\\')
                ++p;
            out.append(reinterpret_cast<const char*>(run), static_cast<size_t>(p - run));
            if (p == end)
                break;
            const unsigned char c = *p;
            if (c == '"' || c == '\\') {
                out += '\\';
                out += static_cast<char>(c);
                ++p;
                continue;
            }
            switch (c) {
            case '\n': out += "\\n"; ++p; continue;
            case '\r': out += "\\r"; ++p; continue;
            case '\t': out += "\\t"; ++p; continue;
            case '\b': out += "\\b"; ++p; continue;
            case '\f': out += "\\f"; ++p; continue;
            default: break;
            }
            unsigned code = c;
            int extra = 0;
            // The lead byte gives the number of bytes that follow and the top bits of the code
            // point. Stray continuation bytes, 0xC0, 0xC1 and bytes above 0xF4 match no range and
            // keep extra at 0.
            if (c >= 0xF0 && c <= 0xF4) {
                code = c & 0x07u;
                extra = 3;
            } else if (c >= 0xE0 && c <= 0xEF) {
                code = c & 0x0Fu;
                extra = 2;
            } else if (c >= 0xC2 && c <= 0xDF) {
                code = c & 0x1Fu;
                extra = 1;
            }
            if (extra > 0 && end - p > extra) {
                bool valid = true;
                for (int i = 1; i <= extra; ++i) {
                    if ((p[i] & 0xC0) != 0x80)
                        valid = false;
                }
                if (valid) {
                    // Each following byte adds six bits: E2 82 AC starts with 2, grows to 0x82 and
                    // then to 0x20AC.
                    for (int i = 1; i <= extra; ++i)
                        code = (code << 6) | (p[i] & 0x3Fu);
                    p += extra + 1;
                    emit_code_point(code);
                    continue;
                }
            }
            // Only this one byte is used up, so the bytes after it are examined afresh and may
            // start a sequence of their own.
            emit_code_point(c);
            ++p;
        }
        out += '"';
    }

    void emit_code_point(unsigned code)
    {
        // Beyond 0xFFFF a surrogate pair is needed. For 0x1F600 the remainder is 0xF600, whose
        // upper bits give 0xD83D and whose low ten bits give 0xDE00.
        if (code > 0xFFFF) {
            code -= 0x10000;
            unicode_escape(0xD800 + (code >> 10));
            unicode_escape(0xDC00 + (code & 0x3FF));
        } else {
            unicode_escape(code);
        }
    }

    const char* line_end_;
};

}  // namespace

std::string write_json(const JsonValue& value, const char* line_end)
{
    Writer<std::string> writer(line_end);
    writer.value(value, 0);
    // A member of a local object is not moved implicitly on return; without std::move the whole
    // text would be copied.
    return std::move(writer.out);
}

bool write_json_list_in_pieces(const std::vector<JsonValue>& items, const std::function<bool(std::string_view)>& piece,
                               size_t piece_size, const char* line_end)
{
    Writer<std::string> writer(line_end);
    if (items.empty())
        return piece("[]");
    writer.out.reserve(piece_size * 2);
    writer.out += '[';
    // Repeats the layout of list() at depth 0, so the joined pieces equal the text of
    // write_json_list with the same line end.
    for (size_t i = 0; i < items.size(); ++i) {
        if (i > 0)
            writer.out += ',';
        writer.newline(1);
        writer.value(items[i], 1);
        // The size is checked only between items, so no item is split and a piece can exceed
        // piece_size by most of a long item. The view handed to piece is good only during the
        // call, because the buffer is then cleared and refilled.
        if (writer.out.size() >= piece_size) {
            if (!piece(writer.out))
                return false;
            writer.out.clear();
        }
    }
    writer.newline(0);
    writer.out += ']';
    return piece(writer.out);
}

namespace {

// A change seldom grows a list by more than a sixteenth.
size_t room_for_list(const std::vector<JsonValue>& items, size_t expected_size)
{
    // Takes the larger of 384 bytes per item and the expected size plus a sixteenth. 100 items
    // expected to take 1,600,000 bytes reserve 1,700,000; with no expected size they reserve
    // 38,400.
    return std::max(items.size() * 384, expected_size + expected_size / 16);
}

}  // namespace

std::string write_json_list(const std::vector<JsonValue>& items, const char* line_end, size_t expected_size)
{
    Writer<std::string> writer(line_end);
    writer.out.reserve(room_for_list(items, expected_size));
    writer.list(items, 0);
    return std::move(writer.out);
}

TextBuffer write_json_list_to_buffer(const std::vector<JsonValue>& items, const char* line_end, size_t expected_size)
{
    Writer<TextBuffer> writer(line_end);
    writer.out.reserve(room_for_list(items, expected_size));
    writer.list(items, 0);
    return std::move(writer.out);
}

}  // namespace velmora
