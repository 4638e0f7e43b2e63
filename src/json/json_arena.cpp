// SPDX-License-Identifier: GPL-3.0-or-later
#include "json/json_arena.h"

#include <sys/mman.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>

namespace velmora {

// The open chunk's references are counted by its arena and added at its
// close; until then the chunk holds this bias, so values released meanwhile
// never bring it to zero.
namespace {
constexpr std::int64_t kOpenBias = std::int64_t{1} << 50;
std::atomic<size_t> mapped{0};
std::atomic<size_t> touched{0};
// Pages are made present this many at a time, ahead of their use, in one
// call rather than by a fault each.
constexpr size_t kPresentStep = 64 * 1024;
}  // namespace

struct JsonArena::Chunk {
    std::atomic<std::int64_t> references;
    size_t touched = 0;  // bytes from its start made present
};

namespace {

constexpr size_t kHeader = 64;

JsonArena::Chunk* chunk_of(const void* inside)
{
    return reinterpret_cast<JsonArena::Chunk*>(reinterpret_cast<std::uintptr_t>(inside) & ~(JsonArena::kChunkSize - 1));
}

// A mapping of kChunkSize bytes aligned to its size: twice as much is
// mapped and the ends outside the aligned middle are given back.
void* map_aligned_chunk()
{
    const size_t size = JsonArena::kChunkSize;
    void* wide = ::mmap(nullptr, 2 * size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (wide == MAP_FAILED)
        return nullptr;
    const auto start = reinterpret_cast<std::uintptr_t>(wide);
    const auto aligned = (start + size - 1) & ~(size - 1);
    if (aligned > start)
        ::munmap(wide, aligned - start);
    if (const auto end = start + 2 * size; end > aligned + size)
        ::munmap(reinterpret_cast<void*>(aligned + size), end - aligned - size);
    mapped.fetch_add(size, std::memory_order_relaxed);
    return reinterpret_cast<void*>(aligned);
}

void unmap_chunk(JsonArena::Chunk* chunk)
{
    touched.fetch_sub(chunk->touched, std::memory_order_relaxed);
    chunk->~Chunk();
    ::munmap(chunk, JsonArena::kChunkSize);
    mapped.fetch_sub(JsonArena::kChunkSize, std::memory_order_relaxed);
}

}  // namespace

JsonArena::~JsonArena()
{
    close_chunk();
}

void JsonArena::close_chunk()
{
    if (!chunk_)
        return;
    if (chunk_->references.fetch_add(given_ - kOpenBias, std::memory_order_acq_rel) + given_ - kOpenBias == 0)
        unmap_chunk(chunk_);
    chunk_ = nullptr;
    given_ = 0;
}

void* JsonArena::take(size_t bytes, size_t alignment)
{
    if (bytes > kLargestPiece)
        return nullptr;
    size_t at = (used_ + alignment - 1) & ~(alignment - 1);
    if (!chunk_ || at + bytes > kChunkSize) {
        close_chunk();
        void* memory = map_aligned_chunk();
        if (!memory)
            return nullptr;
        chunk_ = new (memory) Chunk{kOpenBias};
        at = kHeader;
    }
    used_ = at + bytes;
    if (used_ > chunk_->touched) {
        const size_t upto = std::min(kChunkSize, (used_ + kPresentStep - 1) / kPresentStep * kPresentStep);
#ifdef MADV_POPULATE_WRITE
        char* from = reinterpret_cast<char*>(chunk_) + chunk_->touched;
        ::madvise(from, upto - chunk_->touched, MADV_POPULATE_WRITE);  // advice: may fail harmlessly
#endif
        touched.fetch_add(upto - chunk_->touched, std::memory_order_relaxed);
        chunk_->touched = upto;
    }
    ++given_;
    return reinterpret_cast<char*>(chunk_) + at;
}

void JsonArena::retain(const void* inside)
{
    chunk_of(inside)->references.fetch_add(1, std::memory_order_relaxed);
}

void JsonArena::release(const void* inside)
{
    Chunk* chunk = chunk_of(inside);
    if (chunk->references.fetch_sub(1, std::memory_order_acq_rel) == 1)
        unmap_chunk(chunk);
}

size_t JsonArena::mapped_bytes()
{
    return mapped.load(std::memory_order_relaxed);
}

size_t JsonArena::touched_bytes()
{
    return touched.load(std::memory_order_relaxed);
}

}  // namespace velmora
