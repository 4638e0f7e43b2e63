// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <cstdint>

namespace velmora {

// Where a large file's values keep their texts, numbers and objects: chunks
// of one mebibyte filled front to back, so a record's parts lie together and
// carry no allocator header each. A chunk lives while any value points into
// it: each such value holds one reference, found from its address (chunks
// are aligned to their size), and the last one to go unmaps it.
class JsonArena {
public:
    static constexpr size_t kChunkSize = size_t{1} << 20;
    // A piece larger than this is never taken from a chunk.
    static constexpr size_t kLargestPiece = kChunkSize / 16;

    JsonArena() = default;
    JsonArena(const JsonArena&) = delete;
    JsonArena& operator=(const JsonArena&) = delete;
    ~JsonArena();

    // Room for bytes at the given alignment, holding one reference for the
    // value that will point there; nullptr when no chunk can be mapped.
    void* take(size_t bytes, size_t alignment);

    // References of values that point into a chunk.
    static void retain(const void* inside);
    static void release(const void* inside);

    // Bytes mapped for chunks by the whole process, and of those the pages
    // handed out (the rest is never touched, so never resident).
    static size_t mapped_bytes();
    static size_t touched_bytes();

    struct Chunk;

private:
    void close_chunk();

    Chunk* chunk_ = nullptr;
    size_t used_ = 0;
    std::int64_t given_ = 0;  // references handed out of the open chunk, counted at its close
};

}  // namespace velmora
