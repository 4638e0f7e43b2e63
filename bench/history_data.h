// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <vector>

#include "records/daily_archive.h"
#include "files/data_files.h"

namespace velmora::bench {

// Five years of trading days (1,260), 21 a month.
std::vector<std::string> five_years_of_days();

// Five years of trading days for the nine archive symbols. The service's
// closes are single-precision numbers widened to double, so their texts are
// long, as in a real archive (2050.300048828125). They wander within a few
// percent, as closes do: the archive leaves out a close ten times from its
// neighbours.
DailyArchive five_year_archive(const std::vector<std::string>& days);

// Generated items with purchase dates spread over the days.
DataLists bought_over(const std::vector<std::string>& days, int items);

// Every tenth of the first items sold: one piece, some days after it was bought.
void sell_some(DataLists& lists, const std::vector<std::string>& days, size_t sales);

}  // namespace velmora::bench
