// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <ctime>
#include <mutex>
#include <optional>

namespace velmora {

// After the quotes service answered 429, no worker calls it again until the
// moment it named. Shared by all workers, hence the lock.
class RateLimit {
public:
    // The moment until which calls wait, when that is still ahead of now.
    std::optional<std::time_t> blocked_until(std::time_t now) const;
    void block_until(std::time_t moment);

private:
    mutable std::mutex mutex_;
    std::time_t until_ = 0;
};

}  // namespace velmora
