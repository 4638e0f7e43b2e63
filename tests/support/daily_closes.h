// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <utility>
#include <vector>

#include "records/daily_archive.h"

namespace velmora::test {

// An archive holding these days of these symbols, merged as answers are.
inline DailyArchive archive_of(const std::vector<std::pair<const char*, std::vector<AnsweredDay>>>& closes)
{
    DailyArchive archive = empty_archive();
    for (const auto& [symbol, days] : closes)
        merge_days(archive.of(symbol), days);
    return archive;
}

}  // namespace velmora::test
