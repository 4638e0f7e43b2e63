// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "json/json_value.h"

namespace velmora {

struct JsonParseResult {
    bool ok = false;
    JsonValue value;
    std::string error;  // a description a user can act on, when not ok
};

// Deepest nesting of arrays and objects that is read; anything deeper is
// refused, so a hostile file cannot exhaust the stack or make saves huge.
inline constexpr size_t kMaxJsonDepth = 512;

// Parses UTF-8 JSON text. Accepts NaN, Infinity and -Infinity, and reads
// every real to the exact double that its text denotes. Errors name their
// line and column.
JsonParseResult parse_json(std::string_view text);

// The padding parse_json_in_place needs after the text's end.
inline constexpr size_t kJsonPadding = 16;

// Parses a text the caller gives up, in its own buffer (reserve
// kJsonPadding spare bytes to spare a copy): the value, or none when the
// text is anything parse_json would not take at once (an error, or numbers
// beyond the double range). The text is then spoilt; parse_json of the
// original gives the answer and the error's place.
std::optional<JsonValue> parse_json_in_place(std::string& text);
// The same over length bytes followed by kJsonPadding writable bytes.
// consumed, when given, is told now and then how far the parse has read:
// the text before that is not looked at again and may be given back.
std::optional<JsonValue> parse_json_in_place(char* text, size_t length,
                                             const std::function<void(const char*)>& consumed = {});

// Offset of the first byte that does not belong to a well-formed UTF-8
// sequence (no overlong forms, no surrogates, nothing above U+10FFFF), or
// npos when the whole text is well formed.
size_t first_invalid_utf8(std::string_view text);

}  // namespace velmora
