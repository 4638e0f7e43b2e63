// SPDX-License-Identifier: GPL-3.0-or-later
#include "store/memory_tuning.h"

// <malloc.h> is included before anything is tested: `__GLIBC__` and the
// `M_*` names come from the C library's headers themselves.
#if __has_include(<malloc.h>)
#include <malloc.h>
#endif

namespace velmora {

void keep_freed_memory_for_reuse()
{
#if defined(M_MMAP_THRESHOLD) && defined(M_TRIM_THRESHOLD)
    constexpr int kThreshold = 256 * 1024 * 1024;
    mallopt(M_MMAP_THRESHOLD, kThreshold);
    mallopt(M_TRIM_THRESHOLD, kThreshold);
#endif
}

}  // namespace velmora
