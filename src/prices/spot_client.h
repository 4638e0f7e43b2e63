// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <array>
#include <chrono>
#include <ctime>
#include <optional>
#include <map>
#include <mutex>
#include <string>
#include <string_view>

#include "prices/http_get.h"

namespace velmora {

// The keyless spot-price service: the second source of metal prices.
inline constexpr const char* kDefaultSpotUrl = "https://api.gold-api.com";
// Its names of the five metals, in metal order; copper is per pound.
inline constexpr std::array<const char*, 5> kSpotSymbols = {"XAU", "XAG", "XPT", "XPD", "HG"};
// Its terms ask clients to keep an answer this long.
inline constexpr std::chrono::seconds kSpotCacheTime{30};

// VELMORA_SPOT_URL when set (tests, proxies), else the public service.
std::string spot_base_url();

struct SpotQuote {
    bool ok = false;
    double price = 0;         // US dollars per troy ounce (per pound for copper)
    std::string updated_at;   // as the service says, UTC
    std::string error;        // when not ok, naming the symbol
    bool source_down = false; // no answer, 429 or a server error
    bool cached = false;      // kept from an answer of the last 30 seconds
    std::optional<std::time_t> retry_until;  // after a 429
};

// Reads one answer: {"currency":"USD","price":4165.2,"symbol":"XAU","updatedAt":"..."}.
// A price that is not a finite positive number, another symbol or another
// currency than USD is refused.
SpotQuote read_spot_answer(std::string_view body, const std::string& symbol);

// Answers of the last 30 seconds, shared by every worker.
class SpotCache {
public:
    std::optional<SpotQuote> find(const std::string& symbol, std::chrono::steady_clock::time_point now) const;
    void keep(const std::string& symbol, const SpotQuote& quote, std::chrono::steady_clock::time_point now);

private:
    mutable std::mutex mutex_;
    std::map<std::string, std::pair<SpotQuote, std::chrono::steady_clock::time_point>> kept_;
};

class SpotClient {
public:
    SpotClient(std::string base_url, SpotCache& cache, HttpTimeouts timeouts = {});

    // use_cache false: asks the service even within 30 s of the last answer.
    SpotQuote price(const std::string& symbol, bool use_cache = true);
    void set_deadline(Deadline deadline) { deadline_ = deadline; }
    long last_millis() const { return last_millis_; }

    static constexpr size_t kMaxAnswerBytes = 64 * 1024;

private:
    std::string base_url_;
    SpotCache& cache_;
    HttpTimeouts timeouts_;
    Deadline deadline_;
    long last_millis_ = 0;
    HttpGet http_;
};

}  // namespace velmora
