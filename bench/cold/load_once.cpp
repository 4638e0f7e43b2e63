// SPDX-License-Identifier: GPL-3.0-or-later
// Loads the collection file in the working directory once, as start-up does,
// and prints the milliseconds it took, the peak resident memory and the heap
// bytes the loaded list holds per record (the allocator's and the pages of the
// arena's chunks it wrote): the first load in a fresh process, which is the one a user
// waits for.
#include <malloc.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <string>

#include "files/data_files.h"
#include "files/memory_tuning.h"
#include "json/json_arena.h"

namespace {

long peak_kib()
{
    std::ifstream status("/proc/self/status");
    std::string word;
    while (status >> word)
        if (word == "VmHWM:") {
            long kib = 0;
            status >> kib;
            return kib;
        }
    return 0;
}

}  // namespace

int main()
{
    velmora::keep_freed_memory_for_reuse();  // as the application's main does
    velmora::RecordList items;
    const size_t heap_before = mallinfo2().uordblks + velmora::JsonArena::touched_bytes();
    const auto start = std::chrono::steady_clock::now();
    const auto error = velmora::load_record_file("bullion_collection.json", items);
    const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    if (error) {
        std::fprintf(stderr, "%s\n", error->c_str());
        return 1;
    }
    const size_t held = mallinfo2().uordblks + velmora::JsonArena::touched_bytes() - heap_before;
    std::printf("%.1f %ld %zu %zu\n", ms, peak_kib() / 1024, items.size(), items.empty() ? 0 : held / items.size());
    return 0;
}
