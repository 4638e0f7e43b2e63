// SPDX-License-Identifier: GPL-3.0-or-later
#include "files/memory_tuning.h"

// <malloc.h> is included before anything is tested: `__GLIBC__` and the
// `M_*` names come from the C library's headers themselves.
#if __has_include(<malloc.h>)
#include <malloc.h>
#endif

#include <sys/mman.h>
#include <unistd.h>

#include <atomic>
#include <cstdint>
#include <cstdlib>

namespace velmora {
namespace {

std::atomic<bool> freed_memory_kept{false};
constexpr size_t kThreshold = size_t{256} * 1024 * 1024;

}  // namespace

void keep_freed_memory_for_reuse()
{
#if defined(M_MMAP_THRESHOLD) && defined(M_TRIM_THRESHOLD)
    mallopt(M_MMAP_THRESHOLD, static_cast<int>(kThreshold));
    mallopt(M_TRIM_THRESHOLD, static_cast<int>(kThreshold));
    freed_memory_kept = true;
#endif
}

void make_heap_room(size_t bytes)
{
#ifdef MADV_POPULATE_WRITE
    // Only where a freed block stays in the heap for the allocations to come.
    if (!freed_memory_kept || bytes == 0 || bytes >= kThreshold)
        return;
    void* block = std::malloc(bytes);
    if (!block)
        return;
    const auto page = static_cast<std::uintptr_t>(::sysconf(_SC_PAGESIZE));
    const auto begin = (reinterpret_cast<std::uintptr_t>(block) + page - 1) / page * page;
    const auto end = (reinterpret_cast<std::uintptr_t>(block) + bytes) / page * page;
    if (end > begin)
        ::madvise(reinterpret_cast<void*>(begin), end - begin, MADV_POPULATE_WRITE);  // advice: may fail harmlessly
    std::free(block);
#else
    (void)bytes;
#endif
}

}  // namespace velmora
