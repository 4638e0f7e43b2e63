// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>

namespace velmora {

// Every save rebuilds all data files in memory and every load rebuilds all
// lists, every ten seconds for the price cycle. Keeping freed memory in the
// process instead of handing it back to the system spares refaulting those
// megabytes page by page on each cycle.
void keep_freed_memory_for_reuse();

// Before a large load: about bytes of the heap made present in one call,
// so that the hundreds of thousands of small blocks a load makes do not
// each fault their page in. Does nothing unless freed memory is kept.
void make_heap_room(size_t bytes);

}  // namespace velmora
