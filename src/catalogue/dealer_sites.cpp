// SPDX-License-Identifier: GPL-3.0-or-later
#include "catalogue/dealer_sites.h"

#include "records/item_record.h"

namespace velmora {

// Holds the fixed table of sites and turns a home page and typed words into a search address. The
// table is built on the first call and shared by reference afterwards.
const std::vector<DealerSite>& bullion_websites()
{
    static const std::vector<DealerSite> sites = {
        {"buybullion.co.nz", "https://www.buybullion.co.nz"},
        {"Guardians of Gold", "https://www.guardiansofgold.co.nz"},
        {"mygold.co.nz", "https://www.mygold.co.nz"},
        {"Silver Shield", "https://www.silvershieldbullion.com"},
        {"NZ Mint", "https://www.nzmint.com"},
        {"Perth Mint", "https://www.perthmint.com"},
        {"ABC Bullion", "https://www.abcbullion.com.au"},
    };
    return sites;
}

std::string search_address(const std::string& home, const std::string& words)
{
    // Trimming comes first so that outer spaces do not become "+": " silver bar " ends as
    // "/search?q=silver+bar", and words of white space alone give the home page.
    std::string query = trim_white_space(words);
    if (query.empty())
        return home;
    for (char& c : query) {
        if (c == ' ')
            c = '+';
    }
    return home + "/search?q=" + query;
}

}  // namespace velmora
