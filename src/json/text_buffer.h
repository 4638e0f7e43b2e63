// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <cstring>
#include <string_view>

namespace velmora {

// The bytes of a data file as they are written out: one block, sized up
// front from the text's last size, appended to without a call per piece.
// A block of megabytes asks for large pages, so that writing tens of
// megabytes faults a few dozen pages in, not thousands.
class TextBuffer {
public:
    TextBuffer() = default;
    explicit TextBuffer(size_t capacity) { reserve(capacity); }
    ~TextBuffer();
    TextBuffer(TextBuffer&& other) noexcept;
    TextBuffer& operator=(TextBuffer&& other) noexcept;
    TextBuffer(const TextBuffer&) = delete;
    TextBuffer& operator=(const TextBuffer&) = delete;

    void reserve(size_t capacity);
    std::string_view view() const { return {begin_, static_cast<size_t>(end_ - begin_)}; }
    size_t size() const { return static_cast<size_t>(end_ - begin_); }
    size_t capacity() const { return static_cast<size_t>(limit_ - begin_); }
    void clear() { end_ = begin_; }

    TextBuffer& operator+=(char c)
    {
        if (end_ == limit_)
            grow(1);
        *end_++ = c;
        return *this;
    }
    TextBuffer& operator+=(std::string_view s)
    {
        append(s.data(), s.size());
        return *this;
    }
    void append(const char* s, size_t n)
    {
        if (static_cast<size_t>(limit_ - end_) < n)
            grow(n);
        std::memcpy(end_, s, n);
        end_ += n;
    }
    void append(size_t n, char c)
    {
        if (static_cast<size_t>(limit_ - end_) < n)
            grow(n);
        std::memset(end_, c, n);
        end_ += n;
    }

private:
    void grow(size_t more);
    void release();

    char* begin_ = nullptr;
    char* end_ = nullptr;
    char* limit_ = nullptr;
};

}  // namespace velmora
