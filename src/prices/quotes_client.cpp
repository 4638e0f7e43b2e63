// SPDX-License-Identifier: GPL-3.0-or-later
#include "prices/quotes_client.h"


#include "prices/chart_answer.h"
#include "files/local_time.h"

namespace velmora {
namespace {

// Turns a symbol into one HTTP GET on the chart endpoint, and the answer into a lookup result.
// Both lookups go through fetch(), which asks the shared RateLimit before sending and reports a
// 429 back to it, so one client's 429 also stops the others that share the object. fetch() words a
// failure without the symbol, and the lookups put the symbol in front. A deadline has to be set
// before the lookup it is meant to bound.
constexpr const char* kUserAgent =
    "Mozilla/5.0 (X11; Linux x86_64) AppleWebKit/537.36 (KHTML, like Gecko) Chrome/124.0 Safari/537.36";

std::string rate_limited_text(std::time_t until)
{
    return "rate limited by the quotes service until " + format_local_time(until, "%H:%M:%S");
}

QuoteLookup failed(const std::string& symbol, const std::string& why)
{
    QuoteLookup lookup;
    lookup.error = symbol + ": " + why;
    return lookup;
}

}  // namespace

std::string quotes_base_url() { return configured_url("VELMORA_QUOTES_URL", kDefaultQuotesUrl); }

QuotesClient::QuotesClient(std::string base_url, RateLimit& rate_limit, Timeouts timeouts)
    : base_url_(std::move(base_url)), rate_limit_(rate_limit), timeouts_(timeouts), http_(kUserAgent)
{
}

QuotesClient::~QuotesClient() = default;

// One chart request: the body of a 2xx answer, or the failure's description
// (without the symbol).
struct QuotesClient::Fetched {
    bool ok = false;
    bool source_down = false;  // no answer, 429 or a server error: not the symbol's fault
    std::string body;
    std::string error;
};

QuotesClient::Fetched QuotesClient::fetch(const std::string& symbol, const std::string& query, size_t max_bytes)
{
    Fetched fetched;
    // Checked before any traffic. Nothing is sent on this path, so last_millis_ still holds the
    // time of the request before it.
    if (const auto until = rate_limit_.blocked_until(std::time(nullptr))) {
        fetched.error = rate_limited_text(*until);
        fetched.source_down = true;
        return fetched;
    }
    const std::string url = base_url_ + "/v8/finance/chart/" + symbol + "?" + query;
    HttpAnswer answer = http_.get(url, max_bytes, {timeouts_.connect_seconds, timeouts_.total_seconds}, deadline_);
    last_millis_ = answer.millis;
    // Separates trouble with the service from trouble with the symbol: a 503 sets this, a 404 does
    // not.
    fetched.source_down = answer.status == 0 || answer.status == 429 || answer.status >= 500;
    if (answer.status == 0) {
        fetched.error = answer.error;
        return fetched;
    }
    const long status = answer.status;
    if (status == 429) {
        const std::time_t until = retry_moment(answer.retry_after, std::time(nullptr), kDefaultRetryAfterSeconds,
                                                kMaxRetryAfterSeconds);
        rate_limit_.block_until(until);
        fetched.error = rate_limited_text(until);
        return fetched;
    }
    if (status < 200 || status > 299) {
        std::string why = "HTTP " + std::to_string(status);
        if (!answer.reason.empty())
            why += " " + answer.reason;
        // An error answer may still carry a readable chart body. Only a message that starts with
        // this prefix is added, so a body that merely fails to parse adds nothing. The prefix has
        // to match the wording of read_chart_answer(), or the detail silently disappears.
        const ChartAnswer chart = read_chart_answer(answer.body);
        if (!chart.ok && chart.error.rfind("the service reports", 0) == 0)
            why += " (" + chart.error + ")";
        fetched.error = why;
        return fetched;
    }
    fetched.ok = true;
    fetched.body = std::move(answer.body);
    return fetched;
}

QuoteLookup QuotesClient::last_close(const std::string& symbol)
{
    const Fetched fetched = fetch(symbol, "range=1d&interval=1d", kMaxAnswerBytes);
    if (!fetched.ok) {
        QuoteLookup lookup = failed(symbol, fetched.error);
        lookup.source_down = fetched.source_down;
        return lookup;
    }
    const ChartAnswer answer = read_chart_answer(fetched.body);
    // source_down stays false here: the service did answer, only not with something readable for
    // this symbol.
    if (!answer.ok)
        return failed(symbol, answer.error);
    QuoteLookup lookup;
    lookup.ok = true;
    // May be empty although ok is true, so callers have to check both.
    lookup.last_close = answer.last_close;
    return lookup;
}

DailyLookup QuotesClient::daily_closes(const std::string& symbol, const std::string& range)
{
    DailyLookup lookup;
    const Fetched fetched = fetch(symbol, "range=" + range + "&interval=1d", kMaxDailyAnswerBytes);
    if (!fetched.ok) {
        lookup.error = symbol + ": " + fetched.error;
        return lookup;
    }
    ChartDays answer = read_chart_days(fetched.body);
    if (!answer.ok) {
        lookup.error = symbol + ": " + answer.error;
        return lookup;
    }
    lookup.ok = true;
    lookup.days = std::move(answer.days);
    return lookup;
}

}  // namespace velmora
