// SPDX-License-Identifier: GPL-3.0-or-later
#include "prices/rate_limit.h"

#include <algorithm>

namespace velmora {

// Keeps one moment under a lock; calls are blocked while now is before it, and block_until() can
// only move it later.
std::optional<std::time_t> RateLimit::blocked_until(std::time_t now) const
{
    const std::lock_guard lock(mutex_);
    if (now < until_)
        return until_;
    return std::nullopt;
}

void RateLimit::block_until(std::time_t moment)
{
    const std::lock_guard lock(mutex_);
    until_ = std::max(until_, moment);
}

}  // namespace velmora
