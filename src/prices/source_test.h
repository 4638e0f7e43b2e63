// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>

namespace velmora {

struct SourceClients;

// Asks each source once, whether turned off or paused (gold from the two
// metal sources, today's rates from the ECB), keeps how each answered in its
// health and sums it up: "Price sources: quotes service answered in 120 ms;
// spot price service failed: ...; ECB reference rates answered in 80 ms".
std::string test_price_sources(SourceClients& clients);

}  // namespace velmora
