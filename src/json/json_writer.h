// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "json/json_value.h"
#include "json/text_buffer.h"

namespace velmora {

// The platform's text line end, used by every file we write as text.
#ifdef _WIN32
inline constexpr const char* kLineEnd = "\r\n";
#else
inline constexpr const char* kLineEnd = "\n";
#endif

// The data-file layout: two-space indent, "key": value, pure ASCII with
// lower-case \uXXXX escapes, shortest round-trip reals, NaN/Infinity as bare
// words, [] and {} when empty, and no line end after the last bracket.
std::string write_json(const JsonValue& value, const char* line_end = kLineEnd);
// The same for a list, without copying it into an array value first.
// expected_size, when known (the size the text had last time), is reserved
// at once: a text of tens of megabytes is then never copied as it grows.
std::string write_json_list(const std::vector<JsonValue>& items, const char* line_end = kLineEnd,
                            size_t expected_size = 0);

// The same text in a buffer of its own: what the data-file writer writes.
TextBuffer write_json_list_to_buffer(const std::vector<JsonValue>& items, const char* line_end = kLineEnd,
                                     size_t expected_size = 0);
// The same text handed out in pieces of about piece_size bytes, so that a
// long list is never held whole; stops when piece returns false. Returns
// whether every piece was taken.
bool write_json_list_in_pieces(const std::vector<JsonValue>& items, const std::function<bool(std::string_view)>& piece,
                               size_t piece_size = 1 << 16, const char* line_end = kLineEnd);

}  // namespace velmora
