// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <string_view>

namespace velmora {

struct FileResult {
    bool ok = true;
    std::string error;  // "what failed: why: 'path'", when not ok
};

struct ReadResult {
    bool ok = true;
    std::string content;
    std::string error;
};

ReadResult read_whole_file(const std::string& path);

// Replaces the file as a whole: the content goes to a temporary file in the
// same folder, is flushed to disk and then renamed over the target, so the
// target holds either its old or its new content, never a mix. A new file
// gets the permissions a plain create would give; a replaced one keeps its own.
FileResult write_file_atomically(const std::string& path, std::string_view content);

// Temporary files of write_file_atomically start with this, after a dot.
inline constexpr const char* kTemporarySuffix = ".part-";

}  // namespace velmora
