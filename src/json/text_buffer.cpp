// SPDX-License-Identifier: GPL-3.0-or-later
#include "json/text_buffer.h"

#include <sys/mman.h>

#include <algorithm>
#include <cstdlib>
#include <new>

namespace velmora {
namespace {

// Owns the memory behind the buffer: three pointers mark the block's start, the end of the written
// bytes and the end of the room. Appends that run out of room call grow, which picks a new size
// and leaves allocating, copying and freeing to reserve. Large blocks are aligned to this page
// size, small ones come from malloc, and free releases both.
constexpr size_t kLargePage = size_t{2} << 20;

char* allocate(size_t capacity)
{
    void* block = nullptr;
    if (capacity >= 2 * kLargePage) {
        capacity = (capacity + kLargePage - 1) / kLargePage * kLargePage;
        if (::posix_memalign(&block, kLargePage, capacity) != 0)
            throw std::bad_alloc();
#ifdef MADV_HUGEPAGE
        ::madvise(block, capacity, MADV_HUGEPAGE);  // advice only: ignored where there are none
#endif
    } else {
        block = std::malloc(capacity);
        if (!block)
            throw std::bad_alloc();
    }
    return static_cast<char*>(block);
}

}  // namespace

TextBuffer::~TextBuffer() { release(); }

TextBuffer::TextBuffer(TextBuffer&& other) noexcept
    : begin_(other.begin_), end_(other.end_), limit_(other.limit_)
{
    other.begin_ = other.end_ = other.limit_ = nullptr;
}

TextBuffer& TextBuffer::operator=(TextBuffer&& other) noexcept
{
    // Without this test a self-move would free the block and then keep pointers to it.
    if (this != &other) {
        release();
        begin_ = other.begin_;
        end_ = other.end_;
        limit_ = other.limit_;
        other.begin_ = other.end_ = other.limit_ = nullptr;
    }
    return *this;
}

void TextBuffer::release()
{
    std::free(begin_);
    begin_ = end_ = limit_ = nullptr;
}

void TextBuffer::reserve(size_t capacity)
{
    if (capacity <= this->capacity())
        return;
    const size_t used = size();
    // Allocated before the old block is touched, so a bad_alloc leaves the contents as they were.
    char* block = allocate(capacity);
    if (used > 0)
        std::memcpy(block, begin_, used);
    std::free(begin_);
    begin_ = block;
    end_ = block + used;
    limit_ = block + capacity;
}

void TextBuffer::grow(size_t more)
{
    // At least doubling keeps the copying cheap over many small appends: a full 1000-byte block
    // asked for one more byte becomes 2000.
    reserve(std::max(size() + more, std::max<size_t>(256, capacity() * 2)));
}

}  // namespace velmora
