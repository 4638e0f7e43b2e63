// SPDX-License-Identifier: GPL-3.0-or-later
#include "ledger/rate_basis.h"

#include <cmath>
#include <cstdio>

#include "prices/price_bounds.h"

namespace velmora {

// Decides which table of exchange rates is in force and describes it for the user. A table begins
// as the built-in one with saved rates laid over it, and gives way to the archive's closes when
// those are as new or newer. An empty date stands for the built-in table throughout, and the texts
// and rows test for it before they look at the source.
RateBasis kept_rates(const std::optional<SavedRates>& saved)
{
    RateBasis basis;
    if (!saved)
        return basis;
    // A saved code the built-in table does not have, or a rate out of range, is dropped and the
    // built-in rate stays.
    for (const auto& [code, rate] : saved->rates)
        if (basis.rates.contains(code) && rate_in_range(code, rate))
            basis.rates[code] = rate;
    // The dollar is the unit the other rates are counted in, so it is set to 1 whatever was saved.
    basis.rates["USD"] = 1.0;
    basis.date = saved->date;
    basis.source = saved->source;
    return basis;
}

std::optional<RateBasis> archive_rates(const DailyArchive& archive, const RateBasis& basis)
{
    // The basis's rates are copied in first, so a currency skipped below keeps its rate; the date
    // starts empty and moves only when a close is accepted.
    RateBasis found{basis.rates, {}, kArchiveRatesSource};
    for (const char* code : kCurrencyCodes) {
        if (std::string(code) == "USD")
            continue;
        const DailySeries* series = archive.of(std::string(code) + "=X");
        if (!series || series->days.empty())
            continue;
        const auto& [day, close] = series->days.back();
        // Only the last close is tried: when it is out of range, the currency falls back to the
        // basis's rate, not to an earlier close.
        if (!rate_in_range(code, close))
            continue;
        found.rates[code] = close;
        // Dates compare as text because the year comes first. With last closes on 2026-12-14 and
        // 2026-12-15 both rates are used and the table is dated the 15th.
        if (day > found.date)
            found.date = day;
    }
    if (found.date.empty())
        return std::nullopt;
    return found;
}

RateBasis newer_rates(const RateBasis& basis, const DailyArchive& archive)
{
    std::optional<RateBasis> from_archive = archive_rates(archive, basis);
    // A built-in basis has an empty date, which sorts before every other, so any archive rates
    // replace it.
    if (from_archive && from_archive->date >= basis.date)
        return *from_archive;
    return basis;
}

namespace {

std::string source_text(const RateBasis& basis)
{
    if (basis.built_in())
        return "built-in";
    if (basis.source.empty())
        return "fetched";
    if (basis.source == kArchiveRatesSource)
        return basis.source;
    return "fetched (" + basis.source + ")";
}

}  // namespace

std::vector<RateRow> rates_in_use(const RateBasis& basis)
{
    std::vector<RateRow> rows;
    for (const char* code : kCurrencyCodes) {
        const auto found = basis.rates.find(code);
        const double rate = found == basis.rates.end() ? 1.0 : found->second;
        char text[32];
        std::snprintf(text, sizeof text, "%.4f", rate);
        const bool dollar = std::string(code) == "USD";
        rows.push_back({code, text, dollar || basis.built_in() ? "" : basis.date, dollar ? "" : source_text(basis)});
    }
    return rows;
}

std::string rates_updated_text(const RateBasis& basis)
{
    if (basis.built_in())
        return "Exchange rates updated";
    return "Exchange rates updated: the rates of " + basis.date + " (" +
           (basis.source.empty() ? std::string("fetched") : basis.source) + ")";
}

SavedRates saved_form(const RateBasis& basis)
{
    return {basis.date, {basis.rates.begin(), basis.rates.end()}, basis.source};
}

}  // namespace velmora
