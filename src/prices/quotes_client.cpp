// SPDX-License-Identifier: GPL-3.0-or-later
#include "prices/quotes_client.h"

#include <curl/curl.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <mutex>

#include "prices/chart_answer.h"
#include "store/local_time.h"

namespace velmora {
namespace {

constexpr const char* kUserAgent =
    "Mozilla/5.0 (X11; Linux x86_64) AppleWebKit/537.36 (KHTML, like Gecko) Chrome/124.0 Safari/537.36";

struct Exchange {
    std::string body;
    size_t max_bytes = QuotesClient::kMaxAnswerBytes;
    bool too_large = false;
    std::string reason;  // the status line's reason phrase
    std::string retry_after;
};

size_t on_body(char* data, size_t size, size_t count, void* user)
{
    auto* exchange = static_cast<Exchange*>(user);
    const size_t n = size * count;
    if (exchange->body.size() + n > exchange->max_bytes) {
        exchange->too_large = true;
        return 0;  // stops the transfer
    }
    exchange->body.append(data, n);
    return n;
}

std::string trimmed(std::string text)
{
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back())))
        text.pop_back();
    size_t start = 0;
    while (start < text.size() && std::isspace(static_cast<unsigned char>(text[start])))
        ++start;
    return text.substr(start);
}

size_t on_header(char* data, size_t size, size_t count, void* user)
{
    auto* exchange = static_cast<Exchange*>(user);
    const size_t n = size * count;
    const std::string line(data, n);
    if (line.rfind("HTTP/", 0) == 0) {
        // A new response (after a redirect or 100-continue) starts afresh.
        const auto first = line.find(' ');
        const auto second = first == std::string::npos ? std::string::npos : line.find(' ', first + 1);
        exchange->reason = second == std::string::npos ? std::string() : trimmed(line.substr(second + 1));
        exchange->retry_after.clear();
    } else if (line.size() > 12) {
        std::string name = line.substr(0, 12);
        for (char& c : name)
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        if (name == "retry-after:")
            exchange->retry_after = trimmed(line.substr(12));
    }
    return n;
}

// Retry-After is either seconds or an HTTP date. A service (or a proxy in
// between) may name any moment; no answer stops fetching for over an hour.
std::time_t retry_moment(const std::string& retry_after, std::time_t now)
{
    const std::time_t latest = now + QuotesClient::kMaxRetryAfterSeconds;
    if (!retry_after.empty() && std::all_of(retry_after.begin(), retry_after.end(),
                                            [](char c) { return std::isdigit(static_cast<unsigned char>(c)); })) {
        // Digits beyond the bound are not read, so no sum can overflow.
        long seconds = 0;
        for (char c : retry_after) {
            seconds = seconds * 10 + (c - '0');
            if (seconds >= QuotesClient::kMaxRetryAfterSeconds)
                return latest;
        }
        return now + seconds;
    }
    if (!retry_after.empty()) {
        const std::time_t date = curl_getdate(retry_after.c_str(), nullptr);
        if (date > 0)
            return std::min(date, latest);
    }
    return now + QuotesClient::kDefaultRetryAfterSeconds;
}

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

std::string quotes_base_url()
{
    const char* configured = std::getenv("VELMORA_QUOTES_URL");
    std::string url = configured && *configured ? configured : kDefaultQuotesUrl;
    while (!url.empty() && url.back() == '/')
        url.pop_back();
    return url;
}

QuotesClient::QuotesClient(std::string base_url, RateLimit& rate_limit, Timeouts timeouts)
    : base_url_(std::move(base_url)), rate_limit_(rate_limit), timeouts_(timeouts)
{
    static std::once_flag initialised;
    std::call_once(initialised, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
    curl_ = curl_easy_init();
}

QuotesClient::~QuotesClient()
{
    if (curl_)
        curl_easy_cleanup(static_cast<CURL*>(curl_));
}

// One chart request: the body of a 2xx answer, or the failure's description
// (without the symbol).
struct QuotesClient::Fetched {
    bool ok = false;
    std::string body;
    std::string error;
};

QuotesClient::Fetched QuotesClient::fetch(const std::string& symbol, const std::string& query, size_t max_bytes)
{
    Fetched fetched;
    if (const auto until = rate_limit_.blocked_until(std::time(nullptr))) {
        fetched.error = rate_limited_text(*until);
        return fetched;
    }
    auto* curl = static_cast<CURL*>(curl_);
    if (!curl) {
        fetched.error = "the network library could not start";
        return fetched;
    }

    Exchange exchange;
    exchange.max_bytes = max_bytes;
    char curl_error[CURL_ERROR_SIZE] = {};
    const std::string url = base_url_ + "/v8/finance/chart/" + symbol + "?" + query;
    curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
    // The address may come from the environment: only web protocols, no redirects elsewhere.
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 0L);
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, timeouts_.connect_seconds);
    curl_easy_setopt(curl, CURLOPT_TIMEOUT, timeouts_.total_seconds);
    curl_easy_setopt(curl, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(max_bytes));
    curl_easy_setopt(curl, CURLOPT_USERAGENT, kUserAgent);
    curl_easy_setopt(curl, CURLOPT_ACCEPT_ENCODING, "");
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, on_body);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &exchange);
    curl_easy_setopt(curl, CURLOPT_HEADERFUNCTION, on_header);
    curl_easy_setopt(curl, CURLOPT_HEADERDATA, &exchange);
    curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, curl_error);

    const CURLcode code = curl_easy_perform(curl);
    curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, nullptr);
    if (exchange.too_large || code == CURLE_FILESIZE_EXCEEDED) {
        fetched.error = "the answer is larger than " + std::to_string(max_bytes / (1024 * 1024)) + " MiB";
        return fetched;
    }
    if (code != CURLE_OK) {
        fetched.error = curl_error[0] ? curl_error : curl_easy_strerror(code);
        return fetched;
    }

    long status = 0;
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
    if (status == 429) {
        const std::time_t until = retry_moment(exchange.retry_after, std::time(nullptr));
        rate_limit_.block_until(until);
        fetched.error = rate_limited_text(until);
        return fetched;
    }
    if (status < 200 || status > 299) {
        std::string why = "HTTP " + std::to_string(status);
        if (!exchange.reason.empty())
            why += " " + exchange.reason;
        const ChartAnswer answer = read_chart_answer(exchange.body);
        if (!answer.ok && answer.error.rfind("the service reports", 0) == 0)
            why += " (" + answer.error + ")";
        fetched.error = why;
        return fetched;
    }
    fetched.ok = true;
    fetched.body = std::move(exchange.body);
    return fetched;
}

QuoteLookup QuotesClient::last_close(const std::string& symbol)
{
    const Fetched fetched = fetch(symbol, "range=1d&interval=1d", kMaxAnswerBytes);
    if (!fetched.ok)
        return failed(symbol, fetched.error);
    const ChartAnswer answer = read_chart_answer(fetched.body);
    if (!answer.ok)
        return failed(symbol, answer.error);
    QuoteLookup lookup;
    lookup.ok = true;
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
