// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>

namespace velmora {

// When the daily archive may be asked for again: one fetch at a time; after
// a failure in 5 minutes, doubling to an hour; after a success in 6 hours,
// so that weekends and holidays do not ask every price cycle. Moments are
// seconds since the epoch.
class ArchiveSchedule {
public:
    static constexpr std::int64_t kFirstRetrySeconds = 5 * 60;
    static constexpr std::int64_t kLongestRetrySeconds = 60 * 60;
    static constexpr std::int64_t kRecheckSeconds = 6 * 60 * 60;

    bool due(std::int64_t now) const { return !fetching_ && now >= next_try_; }
    void started() { fetching_ = true; }
    void failed(std::int64_t now);
    void succeeded(std::int64_t now);
    std::int64_t next_try() const { return next_try_; }

private:
    bool fetching_ = false;
    std::int64_t next_try_ = 0;
    int failures_ = 0;
};

}  // namespace velmora
