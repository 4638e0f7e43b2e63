// SPDX-License-Identifier: GPL-3.0-or-later
#include "prices/price_bounds.h"

#include <cmath>
#include <cstdio>

#include "prices/metal_prices.h"
#include "records/daily_archive.h"

namespace velmora {
namespace {

// Decides whether metal prices, exchange rates and archive closes are plausible, and words the
// ones that are not. Metals are held against the fixed ranges, rates against a range derived from
// the built-in table; the messages read those same ranges, so text and verdict agree. Bounds are
// inclusive, and NaN and infinities fail.
bool within(double value, const PriceRange& range)
{
    return std::isfinite(value) && value >= range.low && value <= range.high;
}

// "1e+308", "0.33", "100000": short, and exact for the bounds.
std::string value_text(double value)
{
    char text[32];
    std::snprintf(text, sizeof text, "%.6g", value);
    return text;
}

std::string range_text(const PriceRange& range) { return value_text(range.low) + " to " + value_text(range.high); }

}  // namespace

bool metal_price_in_range(size_t metal, double usd) { return metal < kMetalRanges.size() && within(usd, kMetalRanges[metal]); }

PriceRange rate_range(const std::string& code)
{
    static const ExchangeRates built_in = default_exchange_rates();
    const auto usual = built_in.find(code);
    // A code the table lacks gets 0 to infinity, so only the finite test in within and the test
    // for a positive rate still limit it.
    if (usual == built_in.end())
        return {0, HUGE_VAL};
    if (code == "USD")
        return {1, 1};
    // Rounded to what the status line shows.
    const double low = std::round(usual->second / kRateFactor * 100) / 100;
    // A table rate of 1.65 gives 0.33 to 8.25.
    const double high = std::round(usual->second * kRateFactor * 100) / 100;
    return {low, high};
}

bool rate_in_range(const std::string& code, double rate)
{
    const PriceRange range = rate_range(code);
    // A table rate below 0.025 rounds its lower bound to 0, so zero has to be ruled out
    // separately.
    return within(rate, range) && rate > 0;
}

std::string metal_out_of_range_text(size_t metal, double usd)
{
    return value_text(usd) + " USD" + kPriceUnits.at(metal) + " is outside " + range_text(kMetalRanges.at(metal));
}

std::string rate_out_of_range_text(const std::string& code, double rate)
{
    return code + " " + value_text(rate) + " per dollar is outside " + range_text(rate_range(code));
}

std::optional<std::string> rates_out_of_range(const ExchangeRates& rates)
{
    for (const auto& [code, rate] : rates)
        if (!rate_in_range(code, rate))
            return rate_out_of_range_text(code, rate);
    return std::nullopt;
}

bool archive_close_in_range(const std::string& symbol, double close)
{
    for (size_t metal = 0; metal < kMetalRanges.size(); ++metal)
        if (symbol == kArchiveSymbols[metal])
            return metal_price_in_range(metal, close);
    // Three letters plus "=X" make five characters: "NZD=X" is checked as NZD.
    if (symbol.size() == 5 && symbol.ends_with("=X"))
        return rate_in_range(symbol.substr(0, 3), close);
    return std::isfinite(close) && close > 0;
}

}  // namespace velmora
