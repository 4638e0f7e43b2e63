// SPDX-License-Identifier: GPL-3.0-or-later
#include "prices/source_health.h"

#include "files/local_time.h"

namespace velmora {

// Decides whether a source may be asked and records how it last answered. skipped() reads the
// state that answered(), failed() and set_enabled() write under the same lock, then the rate
// limit. One success clears both the failure count and the pause.
std::optional<std::string> SourceHealth::skipped(std::time_t now) const
{
    {
        const std::lock_guard lock(mutex_);
        if (!state_.enabled)
            return "turned off in Settings";
        if (state_.open_until > now)
            return std::to_string(state_.failures_in_row) + " failures in a row: skipped until " +
                   format_local_time(state_.open_until, "%H:%M:%S");
    }
    // Asked after the block has released mutex_, as RateLimit takes a lock of its own.
    if (const auto until = rate_limit_.blocked_until(now))
        return "rate limited until " + format_local_time(*until, "%H:%M:%S");
    return std::nullopt;
}

void SourceHealth::answered(std::time_t now, long millis)
{
    const std::lock_guard lock(mutex_);
    state_.last = SourceAnswer{now, millis, {}};
    state_.failures_in_row = 0;
    state_.open_until = 0;
}

void SourceHealth::failed(std::time_t now, long millis, const std::string& error)
{
    const std::lock_guard lock(mutex_);
    state_.last = SourceAnswer{now, millis, error};
    // Past the threshold each failure (the one trial after a pause) opens it again.
    if (++state_.failures_in_row >= kFailuresToOpen)
        state_.open_until = now + kOpenSeconds;
}

void SourceHealth::set_enabled(bool on)
{
    const std::lock_guard lock(mutex_);
    // Failures and pause stay as they are, so a source turned back on during its pause is still
    // skipped.
    state_.enabled = on;
}

SourceState SourceHealth::state() const
{
    const std::lock_guard lock(mutex_);
    return state_;
}

}  // namespace velmora
