// SPDX-License-Identifier: GPL-3.0-or-later
#include "present/price_provenance.h"

#include <algorithm>
#include <cstdio>
#include <vector>

#include "records/money_format.h"

#include "prices/metal_prices.h"
#include "files/local_time.h"

namespace velmora {
namespace {

// Words where prices came from, how old they are and how their sources are doing, for display. The
// functions return text and change nothing, and those that depend on the present moment are given
// it by the caller. The staleness check builds its message from the age text, and clock times are
// shown to the second.
std::string fixed(double value, int decimals)
{
    char text[64];
    std::snprintf(text, sizeof text, "%.*f", decimals, value);
    return text;
}

// Goes by the local time zone, where tm_wday is 0 for Sunday and 6 for Saturday. The caller's own
// struct is filled, so no static buffer is shared between threads.
bool weekend(std::time_t moment)
{
    struct tm parts {};
    ::localtime_r(&moment, &parts);
    return parts.tm_wday == 0 || parts.tm_wday == 6;
}

}  // namespace

std::string price_origins_text(const PriceResult& result, const RatesOrigin& rates, bool masked)
{
    std::string text;
    for (size_t i = 0; i < kMetalNames.size(); ++i) {
        const PriceOrigin& origin = result.origins[i];
        // Masking hides the prices only; the sources, times and the exchange rate below stay
        // readable.
        const std::string price = masked ? std::string(kAmountMask) : fixed(result.prices[i].as_double(), 2);
        // The fifth metal is quoted per pound, the others per ounce.
        text += std::string(kMetalNames[i]) + " " + price + " " + result.currency +
                (i == 4 ? "/lb" : "/oz") + " — ";
        if (!result.record)
            text += "fallback price: no source answered";
        else
            text += origin.source + ", " + format_local_time(origin.at, "%H:%M:%S");
        text += "\n";
    }
    if (result.currency == "USD")
        return text + "Prices in US dollars as quoted";
    text += result.currency + " rate " + fixed(rates.rate, 4) + " — ";
    if (rates.date.empty())
        return text + "built-in table, not fetched yet";
    return text + (rates.source.empty() ? std::string("fetched") : rates.source) + " of " + rates.date;
}

// Shows the two largest units and drops the rest without rounding. 93780 seconds are 1563 minutes
// or 26 hours, which reads "1 d 2 h".
std::string age_text(std::time_t seconds)
{
    const long minutes = static_cast<long>(seconds / 60);
    const long hours = minutes / 60;
    const long days = hours / 24;
    if (days > 0)
        return std::to_string(days) + " d " + std::to_string(hours % 24) + " h";
    if (hours > 0)
        return std::to_string(hours) + " h " + std::to_string(minutes % 60) + " min";
    return std::to_string(minutes) + " min";
}

std::optional<StalePrices> stale_prices(const RecordList& history, std::time_t now)
{
    // The last entry is taken as the newest, so the history must be in time order.
    if (history.empty() || !history.back().is_object())
        return std::nullopt;
    const JsonValue* stamp = history.back().find("timestamp");
    const auto taken = stamp && stamp->is_text() ? moment_of_stamp(stamp->as_text()) : std::nullopt;
    // A missing or unreadable stamp gives no warning, nor does an age exactly at the limit or a
    // stamp in the future.
    if (!taken || now - *taken <= kStalePricesSeconds)
        return std::nullopt;
    const std::string age = "Prices from " + age_text(now - *taken) + " ago";
    // The day that counts is the present one, not the day of the prices. At a weekend the age is
    // given without the warning sign and with a false flag.
    if (weekend(now))
        return StalePrices{age, false};
    return StalePrices{"⚠ " + age + ": no source answered", true};
}

std::string source_state_text(const SourceState& state, std::time_t now)
{
    std::string text;
    if (!state.last)
        text = "Not asked yet";
    else if (state.last->error.empty())
        text = "Answered at " + format_local_time(state.last->when, "%H:%M:%S") + " in " +
               std::to_string(state.last->millis) + " ms";
    else
        text = "Failed at " + format_local_time(state.last->when, "%H:%M:%S") + " after " +
               std::to_string(state.last->millis) + " ms: " + state.last->error;
    // The pause and the turned-off note are added to the last result rather than replacing it. A
    // pause that ends at this very moment is no longer mentioned.
    if (state.open_until > now)
        text += " — skipped until " + format_local_time(state.open_until, "%H:%M:%S") + " after " +
                std::to_string(state.failures_in_row) + " failures in a row";
    if (!state.enabled)
        text += " — turned off";
    return text;
}

std::string about_diagnostics(int held, int confirmed)
{
    return "\nDiagnostics:\n• Price quotes held since start: " + std::to_string(held) +
           "\n• Price quotes confirmed since start: " + std::to_string(confirmed) + "\n";
}

std::string price_sources_named(const PriceResult& result)
{
    std::vector<std::string> named;
    // Sources are listed once each, in the order in which the metals first name them, and empty
    // names are skipped.
    for (const PriceOrigin& origin : result.origins)
        if (!origin.source.empty() && std::find(named.begin(), named.end(), origin.source) == named.end())
            named.push_back(origin.source);
    std::string text;
    // The last name is joined with "and", the ones before it with commas: "A", "A and B", "A, B
    // and C". No names give an empty text.
    for (size_t i = 0; i < named.size(); ++i)
        text += (i == 0 ? "" : i + 1 == named.size() ? " and " : ", ") + named[i];
    return text;
}

}  // namespace velmora
