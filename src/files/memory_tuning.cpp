// SPDX-License-Identifier: GPL-3.0-or-later
#include "files/memory_tuning.h"

// <malloc.h> is included before anything is tested: `__GLIBC__` and the
// `M_*` names come from the C library's headers themselves.
#if __has_include(<malloc.h>)
#include <malloc.h>
#endif

#include <cstddef>

namespace velmora {
namespace {

constexpr size_t kThreshold = size_t{256} * 1024 * 1024;

}  // namespace

void keep_freed_memory_for_reuse()
{
#if defined(M_MMAP_THRESHOLD) && defined(M_TRIM_THRESHOLD)
    mallopt(M_MMAP_THRESHOLD, static_cast<int>(kThreshold));
    mallopt(M_TRIM_THRESHOLD, static_cast<int>(kThreshold));
#endif
}

}  // namespace velmora
