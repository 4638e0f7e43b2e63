// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <chrono>
#include <ctime>
#include <optional>
#include <string>

namespace velmora {

struct HttpTimeouts {
    long connect_seconds = 10;
    long total_seconds = 20;
};

// When a price cycle must be done: every request of the cycle shares it, so
// that the cycle waits for one time-out at most, however many sources it tries.
using Deadline = std::optional<std::chrono::steady_clock::time_point>;

struct HttpAnswer {
    bool ok = false;       // a 2xx answer within its size
    long status = 0;       // 0 when no answer came
    bool timed_out = false;
    std::string body;
    std::string reason;       // the status line's reason phrase
    std::string retry_after;  // the header, as sent
    std::string error;        // when no usable answer came: the transport's or the size's
    long millis = 0;          // how long it took
};

// One GET at a time on one kept connection, for the price sources. Only web
// protocols and no redirects: the addresses may come from the environment.
class HttpGet {
public:
    explicit HttpGet(std::string user_agent);
    ~HttpGet();
    HttpGet(const HttpGet&) = delete;
    HttpGet& operator=(const HttpGet&) = delete;

    HttpAnswer get(const std::string& url, size_t max_bytes, HttpTimeouts timeouts, Deadline deadline = {});

private:
    std::string user_agent_;
    void* curl_;  // CURL*
};

// Retry-After is either seconds or an HTTP date. A service (or a proxy in
// between) may name any moment; the answer is clamped to max_seconds ahead.
std::time_t retry_moment(const std::string& retry_after, std::time_t now, long default_seconds, long max_seconds);

// The tail of an address from the environment, or the default; no trailing slash.
std::string configured_url(const char* variable, const char* fallback);

}  // namespace velmora
