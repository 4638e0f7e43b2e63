// SPDX-License-Identifier: GPL-3.0-or-later
#include "prices/http_get.h"

#include <curl/curl.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <mutex>

namespace velmora {
namespace {

// Runs single GET requests on a libcurl handle that HttpGet owns and reuses from call to call.
// During a transfer libcurl calls on_header and on_body, which gather into one Exchange on the
// stack of get; its contents move into the answer only once the transfer has succeeded. Transport
// and size failures leave the status at 0, while an HTTP error status keeps its body and headers
// with ok unset. retry_moment and configured_url stand apart and need no handle.
struct Exchange {
    std::string body;
    size_t max_bytes = 0;
    bool too_large = false;
    std::string reason;
    std::string retry_after;
};

size_t on_body(char* data, size_t size, size_t count, void* user)
{
    auto* exchange = static_cast<Exchange*>(user);
    const size_t n = size * count;
    // Checked before the append, so the body never grows past max_bytes.
    if (exchange->body.size() + n > exchange->max_bytes) {
        exchange->too_large = true;
        // Any count other than n makes libcurl fail with a write error; too_large lets get name
        // the real cause.
        return 0;  // stops the transfer
    }
    exchange->body.append(data, n);
    return n;
}

std::string trimmed(std::string text)
{
    // The cast is needed because isspace is undefined for negative char values. Header lines
    // arrive with their line ending, which this removes.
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
        // A new response (after a 100-continue) starts afresh.
        const auto first = line.find(' ');
        // The reason phrase follows the second space: "HTTP/1.1 503 Service Unavailable" gives
        // "Service Unavailable". HTTP/2 has no such phrase, and the reason is then empty.
        const auto second = first == std::string::npos ? std::string::npos : line.find(' ', first + 1);
        exchange->reason = second == std::string::npos ? std::string() : trimmed(line.substr(second + 1));
        exchange->retry_after.clear();
    } else if (line.size() > 12) {
        // "retry-after:" is 12 characters long. The name is lowered before the comparison because
        // header names ignore case.
        std::string name = line.substr(0, 12);
        for (char& c : name)
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        if (name == "retry-after:")
            exchange->retry_after = trimmed(line.substr(12));
    }
    // The full count must be returned for ignored headers as well, or libcurl aborts the transfer.
    return n;
}

}  // namespace

HttpGet::HttpGet(std::string user_agent) : user_agent_(std::move(user_agent))
{
    static std::once_flag initialised;
    // The global set-up has to run before the first handle is made, and once for the process
    // however many HttpGet objects exist.
    std::call_once(initialised, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
    // Null on failure, which get reports as an error.
    curl_ = curl_easy_init();
}

HttpGet::~HttpGet()
{
    if (curl_)
        curl_easy_cleanup(static_cast<CURL*>(curl_));
}

HttpAnswer HttpGet::get(const std::string& url, size_t max_bytes, HttpTimeouts timeouts, Deadline deadline)
{
    HttpAnswer answer;
    auto* curl = static_cast<CURL*>(curl_);
    if (!curl) {
        answer.error = "the network library could not start";
        return answer;
    }
    long total_ms = timeouts.total_seconds * 1000;
    long connect_ms = timeouts.connect_seconds * 1000;
    const auto started = std::chrono::steady_clock::now();
    if (deadline) {
        const long left = static_cast<long>(
            std::chrono::duration_cast<std::chrono::milliseconds>(*deadline - started).count());
        // Must return here: libcurl reads a total time-out of 0 as no limit at all.
        if (left <= 0) {
            answer.timed_out = true;
            answer.error = "no time left in this price cycle";
            return answer;
        }
        // The deadline can only shorten the time-outs. With 4 seconds left, 20 in total and 10 to
        // connect both become 4000 ms.
        total_ms = std::min(total_ms, left);
        connect_ms = std::min(connect_ms, left);
    }

    Exchange exchange;
    exchange.max_bytes = max_bytes;
    char curl_error[CURL_ERROR_SIZE] = {};
    curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
    // A redirect comes back as a plain 3xx answer, so ok stays false.
    curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 0L);
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
    // Keeps libcurl from using signals for time-outs, which would be unsuitable in a program with
    // several threads.
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, connect_ms);
    curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, total_ms);
    // Refuses an answer by its announced length; on_body enforces the limit on those that announce
    // none.
    curl_easy_setopt(curl, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(max_bytes));
    curl_easy_setopt(curl, CURLOPT_USERAGENT, user_agent_.c_str());
    curl_easy_setopt(curl, CURLOPT_ACCEPT_ENCODING, "");
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, on_body);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &exchange);
    curl_easy_setopt(curl, CURLOPT_HEADERFUNCTION, on_header);
    curl_easy_setopt(curl, CURLOPT_HEADERDATA, &exchange);
    curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, curl_error);

    const CURLcode code = curl_easy_perform(curl);
    // The buffer is local to this call but the handle lives on, so the pointer is taken back.
    curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, nullptr);
    answer.millis = static_cast<long>(
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - started).count());
    // Tested before the general failure, because a transfer stopped by on_body also ends with an
    // error code.
    if (exchange.too_large || code == CURLE_FILESIZE_EXCEEDED) {
        answer.error = max_bytes >= 1024 * 1024
                           ? "the answer is larger than " + std::to_string(max_bytes / (1024 * 1024)) + " MiB"
                           : "the answer is larger than " + std::to_string(max_bytes / 1024) + " KiB";
        return answer;
    }
    if (code != CURLE_OK) {
        answer.timed_out = code == CURLE_OPERATION_TIMEDOUT;
        // libcurl may leave the buffer empty, and the general text for the code then stands in.
        answer.error = curl_error[0] ? curl_error : curl_easy_strerror(code);
        return answer;
    }
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &answer.status);
    answer.reason = std::move(exchange.reason);
    answer.retry_after = std::move(exchange.retry_after);
    answer.body = std::move(exchange.body);
    answer.ok = answer.status >= 200 && answer.status <= 299;
    return answer;
}

std::time_t retry_moment(const std::string& retry_after, std::time_t now, long default_seconds, long max_seconds)
{
    const std::time_t latest = now + max_seconds;
    if (!retry_after.empty() && std::all_of(retry_after.begin(), retry_after.end(),
                                            [](char c) { return std::isdigit(static_cast<unsigned char>(c)); })) {
        // Digits beyond the bound are not read, so no sum can overflow.
        long seconds = 0;
        // With a maximum of 3600, "120" gives now + 120, while "99999" passes the bound at its
        // fourth digit and gives the latest moment.
        for (char c : retry_after) {
            seconds = seconds * 10 + (c - '0');
            if (seconds >= max_seconds)
                return latest;
        }
        return now + seconds;
    }
    if (!retry_after.empty()) {
        // curl_getdate returns -1 for a text it can't read, which falls through to the default. A
        // date already past is returned as it is.
        const std::time_t date = curl_getdate(retry_after.c_str(), nullptr);
        if (date > 0)
            return std::min(date, latest);
    }
    return now + default_seconds;
}

std::string configured_url(const char* variable, const char* fallback)
{
    const char* configured = std::getenv(variable);
    // A variable that is set but empty counts as not set.
    std::string url = configured && *configured ? configured : fallback;
    // EcbClient::fetch puts its own slash before the file name, so one left here would be doubled.
    while (!url.empty() && url.back() == '/')
        url.pop_back();
    return url;
}

}  // namespace velmora
