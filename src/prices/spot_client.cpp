// SPDX-License-Identifier: GPL-3.0-or-later
#include "prices/spot_client.h"

#include <cmath>

#include "json/json_reader.h"

namespace velmora {
namespace {

// Fetches a metal's spot price. price() looks in the shared SpotCache first, else asks the
// service, lets read_spot_answer() check the body and keeps the quote only when it is ok, so a
// failure is asked again on the next call. A refused body leaves source_down false, since the
// service did answer.
SpotQuote failed(const std::string& symbol, const std::string& why, bool source_down = false)
{
    SpotQuote quote;
    quote.error = symbol + " (spot): " + why;
    quote.source_down = source_down;
    return quote;
}

}  // namespace

std::string spot_base_url() { return configured_url("VELMORA_SPOT_URL", kDefaultSpotUrl); }

SpotQuote read_spot_answer(std::string_view body, const std::string& symbol)
{
    const JsonParseResult parsed = parse_json(body);
    if (!parsed.ok)
        return failed(symbol, "the answer is not JSON: " + parsed.error);
    if (!parsed.value.is_object())
        return failed(symbol, "the answer is not an object");
    const JsonValue* named = parsed.value.find("symbol");
    // The symbol and the currency are checked only when present: an answer without them passes,
    // one with a wrong or non-text value does not.
    if (named && (!named->is_text() || named->as_text() != symbol))
        return failed(symbol, "the answer is for another symbol");
    const JsonValue* currency = parsed.value.find("currency");
    if (currency && (!currency->is_text() || currency->as_text() != "USD"))
        return failed(symbol, "the answer is not in US dollars");
    const JsonValue* price = parsed.value.find("price");
    if (!price || !price->is_number())
        return failed(symbol, "the answer has no price");
    // The finiteness test is needed beside the sign test: neither NaN nor infinity is <= 0, so
    // both would pass that one.
    if (!std::isfinite(price->as_double()) || price->as_double() <= 0)
        return failed(symbol, "the answer's price is not a positive number");
    SpotQuote quote;
    quote.ok = true;
    quote.price = price->as_double();
    if (const JsonValue* updated = parsed.value.find("updatedAt"); updated && updated->is_text())
        quote.updated_at = std::string(updated->as_text());
    return quote;
}

std::optional<SpotQuote> SpotCache::find(const std::string& symbol, std::chrono::steady_clock::time_point now) const
{
    const std::lock_guard lock(mutex_);
    const auto found = kept_.find(symbol);
    // An answer exactly 30 s old has already expired. The steady clock keeps this age right when
    // the system time is changed.
    if (found == kept_.end() || now - found->second.second >= kSpotCacheTime)
        return std::nullopt;
    SpotQuote quote = found->second.first;
    // Marked on the copy only; the kept quote stays as it was stored.
    quote.cached = true;
    return quote;
}

void SpotCache::keep(const std::string& symbol, const SpotQuote& quote, std::chrono::steady_clock::time_point now)
{
    const std::lock_guard lock(mutex_);
    kept_[symbol] = {quote, now};
}

SpotClient::SpotClient(std::string base_url, SpotCache& cache, HttpTimeouts timeouts)
    : base_url_(std::move(base_url)), cache_(cache), timeouts_(timeouts), http_("Velmora")
{
}

SpotQuote SpotClient::price(const std::string& symbol, bool use_cache)
{
    // Reset first, so that an answer from the cache reports 0 ms and not the time of an earlier
    // request.
    last_millis_ = 0;
    if (auto kept = use_cache ? cache_.find(symbol, std::chrono::steady_clock::now()) : std::nullopt)
        return *kept;
    const HttpAnswer answer = http_.get(base_url_ + "/price/" + symbol, kMaxAnswerBytes, timeouts_, deadline_);
    last_millis_ = answer.millis;
    if (answer.status == 0)
        return failed(symbol, answer.error, true);
    if (!answer.ok) {
        std::string why = "HTTP " + std::to_string(answer.status);
        if (!answer.reason.empty())
            why += " " + answer.reason;
        SpotQuote quote = failed(symbol, why, answer.status == 429 || answer.status >= 500);
        // This client does not hold back by itself after a 429; it only hands the moment to the
        // caller.
        if (answer.status == 429)
            quote.retry_until = retry_moment(answer.retry_after, std::time(nullptr), 60, 3600);
        return quote;
    }
    SpotQuote quote = read_spot_answer(answer.body, symbol);
    // The time is taken after the answer arrived, so the 30 s do not include the request.
    if (quote.ok)
        cache_.keep(symbol, quote, std::chrono::steady_clock::now());
    return quote;
}

}  // namespace velmora
