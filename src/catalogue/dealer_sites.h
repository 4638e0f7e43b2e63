// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <vector>

namespace velmora {

struct DealerSite {
    std::string label;
    std::string home;  // secure home page address, no path, no trailing "/"
};

// The seven dealers and mints of the website search, in selector order.
const std::vector<DealerSite>& bullion_websites();

// The home page with "/search?q=" and the trimmed words, each space a "+"
// and nothing else changed; the home page alone for no words.
std::string search_address(const std::string& home, const std::string& words);

}  // namespace velmora
