// SPDX-License-Identifier: GPL-3.0-or-later
// No test reaches a real price source: unless a test points them at a fake
// server of its own, every source is a closed loopback port.
#include <cstdlib>
#include <initializer_list>

namespace {

const bool closed = [] {
    for (const char* variable : {"VELMORA_QUOTES_URL", "VELMORA_SPOT_URL", "VELMORA_ECB_URL"})
        ::setenv(variable, "http://127.0.0.1:9", 0);
    return true;
}();

}  // namespace
