// SPDX-License-Identifier: GPL-3.0-or-later
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "properties.h"

// A false answer becomes an abort, which the fuzzer reports as a crash and ties to this input.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (!velmora::fuzz::tracker_import_is_clean(std::string_view(reinterpret_cast<const char*>(data), size)))
        std::abort();
    return 0;
}
