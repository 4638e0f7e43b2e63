// SPDX-License-Identifier: GPL-3.0-or-later
// Saves two versions of a large collection in turn, for ever, in the working
// directory; the crash test kills it at random moments.
#include <cstdio>
#include <string>

#include "crash_collections.h"
#include "files/data_files.h"

int main()
{
    const velmora::DataLists versions[] = {velmora::test::crash_collection('A'), velmora::test::crash_collection('B')};
    std::puts("saving");
    std::fflush(stdout);
    for (unsigned long round = 0;; ++round) {
        if (!velmora::save_all_data(velmora::DataPaths{}, versions[round % 2]).ok)
            return 1;
    }
}
