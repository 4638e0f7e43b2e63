// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <ctime>
#include <mutex>
#include <optional>
#include <string>

#include "prices/rate_limit.h"

namespace velmora {

// The last answer of a source, as the Settings tab lists it.
struct SourceAnswer {
    std::time_t when = 0;
    long millis = 0;
    std::string error;  // empty: it answered
};

struct SourceState {
    bool enabled = true;
    std::optional<SourceAnswer> last;
    int failures_in_row = 0;
    std::time_t open_until = 0;  // skipped until then after kFailuresToOpen failures
};

// One price source as every worker sees it: whether the user wants it, its
// circuit, the moment its 429 named, and how it last answered. Workers share
// it, hence the lock.
class SourceHealth {
public:
    static constexpr int kFailuresToOpen = 5;
    static constexpr std::time_t kOpenSeconds = 60;

    // Why the source is not to be asked now; nothing when it may be.
    std::optional<std::string> skipped(std::time_t now) const;
    void answered(std::time_t now, long millis);
    void failed(std::time_t now, long millis, const std::string& error);
    void set_enabled(bool on);
    SourceState state() const;
    // The moment a 429 named; also read by the quotes client itself.
    RateLimit& rate_limit() { return rate_limit_; }

private:
    mutable std::mutex mutex_;
    SourceState state_;
    RateLimit rate_limit_;
};

}  // namespace velmora
