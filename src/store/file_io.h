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

// A temporary file beside a target, for writers that want a path of their
// own: the file is renamed over the target by commit(), and removed when
// the object goes without a commit. The target is untouched until then.
class TempFileBeside {
public:
    explicit TempFileBeside(const std::string& target);
    ~TempFileBeside();
    TempFileBeside(const TempFileBeside&) = delete;
    TempFileBeside& operator=(const TempFileBeside&) = delete;

    bool ok() const { return error_.empty(); }
    const std::string& error() const { return error_; }
    const std::string& path() const { return path_; }
    FileResult commit();

private:
    std::string target_;
    std::string path_;
    std::string error_;
    bool committed_ = false;
};

// Temporary files of write_file_atomically start with this, after a dot.
inline constexpr const char* kTemporarySuffix = ".part-";

}  // namespace velmora
