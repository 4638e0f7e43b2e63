// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <string>

namespace velmora {

// A regular file's bytes in pages of their own, outside the heap, so that a
// reader can give back what it has read while it reads on: a large data
// file is then never held whole beside what it is turned into.
class FileText {
public:
    // Reads path whole with spare zero bytes after its end. Empty, with
    // ok() false, when it is not a regular file, cannot be read, or grew
    // while it was read; the caller then reads it the ordinary way.
    FileText(const std::string& path, size_t spare);
    FileText(const FileText&) = delete;
    FileText& operator=(const FileText&) = delete;
    ~FileText();

    bool ok() const { return pages_ != nullptr; }
    char* data() { return static_cast<char*>(pages_); }
    size_t size() const { return size_; }
    // The whole pages before p go back to the system; reading them after
    // this gives zeros.
    void release_before(const char* p);

private:
    void* pages_ = nullptr;
    size_t mapped_ = 0;
    size_t size_ = 0;
    size_t released_ = 0;
};

}  // namespace velmora
