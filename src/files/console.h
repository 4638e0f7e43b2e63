// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>

namespace velmora {

// Prints one whole line on standard output and flushes it; safe to call from
// the price workers and the GUI thread at once.
void print_line(const std::string& line);

}  // namespace velmora
