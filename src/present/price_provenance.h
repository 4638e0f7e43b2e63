// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <ctime>
#include <optional>
#include <string>

#include "json/json_value.h"
#include "prices/price_fetch.h"
#include "prices/source_health.h"

namespace velmora {

// The rates in use and where they came from, as the tooltip names them.
struct RatesOrigin {
    double rate = 1.0;     // units of the display currency per US dollar
    std::string date;      // "" for the built-in table
    std::string source;    // "quotes service", "ECB reference rate", "daily archive" or ""
};

// The price label's tooltip, one line per metal and one for the rate:
// "Gold 4503.99 NZD/oz — quotes service, 14:02:10"
// "NZD rate 1.7012 — ECB reference rate of 2026-12-15"; masked: the prices read "•••••".
std::string price_origins_text(const PriceResult& result, const RatesOrigin& rates, bool masked = false);

// The sources the five prices came from, each once: "quotes service", or
// "quotes service and spot price service".
std::string price_sources_named(const PriceResult& result);

// Prices this old are stale on a market day.
inline constexpr std::time_t kStalePricesSeconds = 30 * 60;

// After a cycle no source answered: how old the newest recorded prices are.
// On a weekday, older than 30 minutes: "⚠ Prices from 2 h 14 min ago: no
// source answered"; at weekends, when markets are shut, the age without a
// warning: "Prices from 2 d 3 h ago". Nothing while they are fresh or when
// nothing was ever recorded.
struct StalePrices {
    std::string text;
    bool warning = false;
};
std::optional<StalePrices> stale_prices(const RecordList& history, std::time_t now);

// "14 min", "2 h 14 min", "3 d 2 h"
std::string age_text(std::time_t seconds);

// A source's line in Settings: "Answered at 14:02:10 in 120 ms", "Failed at
// 14:02:10 after 20015 ms: ...", "Not asked yet", with " — skipped until
// 14:03:10 after 5 failures in a row" while its circuit is open.
std::string source_state_text(const SourceState& state, std::time_t now);

// What the About box adds below its text.
std::string about_diagnostics(int held, int confirmed);

}  // namespace velmora
