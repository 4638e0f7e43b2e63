// SPDX-License-Identifier: GPL-3.0-or-later
#include "files/console.h"

#include <cstdio>
#include <mutex>

namespace velmora {

// Text, line break and flush happen under one lock, so lines from two callers do not mix.
void print_line(const std::string& line)
{
    static std::mutex mutex;
    const std::lock_guard lock(mutex);
    std::fwrite(line.data(), 1, line.size(), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

}  // namespace velmora
