// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "prices/http_get.h"
#include "prices/rate_limit.h"

namespace velmora {

inline constexpr const char* kDefaultQuotesUrl = "https://query1.finance.yahoo.com";

// The service's address: VELMORA_QUOTES_URL when set (tests, proxies), else
// the public service.
std::string quotes_base_url();

struct QuoteLookup {
    bool ok = false;
    std::optional<double> last_close;  // nothing: the service has no price
    std::string error;                 // when not ok, naming the symbol
    bool source_down = false;          // not ok for every symbol: no answer, 429, a server error
};

// A symbol's daily closes over a range, oldest first.
struct DailyLookup {
    bool ok = false;
    std::vector<std::pair<std::string, std::optional<double>>> days;  // a null close has none
    std::string error;                                                // when not ok, naming the symbol
};

// Asks the quotes service for the latest daily close of futures symbols, one
// after another on one connection. Used by one worker thread at a time.
// No answer may hold a worker for long.
using QuoteTimeouts = HttpTimeouts;

class QuotesClient {
public:
    using Timeouts = QuoteTimeouts;

    QuotesClient(std::string base_url, RateLimit& rate_limit, QuoteTimeouts timeouts = QuoteTimeouts());
    ~QuotesClient();
    QuotesClient(const QuotesClient&) = delete;
    QuotesClient& operator=(const QuotesClient&) = delete;

    QuoteLookup last_close(const std::string& symbol);
    // range: "5y", "max", "1mo" and the like, at one bar per day.
    DailyLookup daily_closes(const std::string& symbol, const std::string& range);

    // Every later request ends by then.
    void set_deadline(Deadline deadline) { deadline_ = deadline; }
    // How long the last request took, in milliseconds.
    long last_millis() const { return last_millis_; }

    static constexpr size_t kMaxAnswerBytes = 1024 * 1024;
    // A day of a daily answer takes about 150 bytes; 16 MiB hold some
    // 100,000 days, far more than the 56 years the futures have traded.
    static constexpr size_t kMaxDailyAnswerBytes = 16 * 1024 * 1024;
    static constexpr long kDefaultRetryAfterSeconds = 60;
    static constexpr long kMaxRetryAfterSeconds = 3600;

private:
    struct Fetched;
    Fetched fetch(const std::string& symbol, const std::string& query, size_t max_bytes);

    std::string base_url_;
    RateLimit& rate_limit_;
    Timeouts timeouts_;
    Deadline deadline_;
    long last_millis_ = 0;
    HttpGet http_;  // one connection, kept for reuse
};

}  // namespace velmora
