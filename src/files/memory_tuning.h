// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>

namespace velmora {

// Every save rebuilds all data files in memory and every load rebuilds all
// lists, every ten seconds for the price cycle. Keeping freed memory in the
// process instead of handing it back to the system spares refaulting those
// megabytes page by page on each cycle.
void keep_freed_memory_for_reuse();

}  // namespace velmora
