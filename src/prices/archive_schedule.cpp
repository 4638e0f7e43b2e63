// SPDX-License-Identifier: GPL-3.0-or-later
#include "prices/archive_schedule.h"

#include <algorithm>

namespace velmora {

// Sets the next attempt when a fetch ends. Failures in a row wait 300, 600, 1200, 2400, then 3600
// seconds; a success starts the count afresh.
void ArchiveSchedule::failed(std::int64_t now)
{
    fetching_ = false;
    next_try_ = now + std::min(kFirstRetrySeconds << std::min(failures_, 4), kLongestRetrySeconds);
    ++failures_;
}

void ArchiveSchedule::succeeded(std::int64_t now)
{
    fetching_ = false;
    failures_ = 0;
    next_try_ = now + kRecheckSeconds;
}

}  // namespace velmora
