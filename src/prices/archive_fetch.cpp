// SPDX-License-Identifier: GPL-3.0-or-later
#include "prices/archive_fetch.h"

#include "prices/price_bounds.h"
#include "prices/price_sources.h"
#include "files/local_time.h"

#include <algorithm>
#include <set>

namespace velmora {
namespace {

// Decides which days of closing prices the archive needs, fetches them and merges them into a
// copy. archive_range picks the range, archive_bounds turns it into the first and last day
// accepted, and fetch_archive asks for one symbol after another, dropping implausible closes
// before the merge. The overload taking SourceClients also fills holes in the exchange rate series
// from the ECB. The caller's archive is a const reference throughout a fetch, so a failed one
// leaves it as it was. This length is 1826 days.
constexpr long kFiveYearsDays = 5 * 365 + 1;

// Plain text comparison is enough because "YYYY-MM-DD" sorts by date. Both ends are included, and
// an empty end sets no limit.
bool within(const std::string& day, const DayBounds& bounds)
{
    return (bounds.first.empty() || day >= bounds.first) && (bounds.last.empty() || day <= bounds.last);
}

// An answer's days with every close outside the symbol's range taken out;
// counts those of days the bounds would keep.
std::vector<AnsweredDay> in_range(const char* symbol, const std::vector<AnsweredDay>& days, const DayBounds& bounds,
                                  size_t& left_out)
{
    std::vector<AnsweredDay> kept;
    kept.reserve(days.size());
    for (const auto& [day, close] : days) {
        // A day without a close is passed on to the merge; only a close that is present can be
        // implausible. One outside the bounds is dropped too, but not counted, as it would not
        // have been merged anyway.
        if (close && !archive_close_in_range(symbol, *close)) {
            left_out += within(day, bounds) ? 1 : 0;
            continue;
        }
        kept.emplace_back(day, close);
    }
    return kept;
}

}  // namespace

std::optional<std::string> archive_range(const DailyArchive& archive, const std::string& today,
                                         const std::optional<std::string>& oldest_purchase)
{
    const std::optional<std::string> newest = archive.newest_day();
    // An empty archive needs a full load. A missing or malformed date cannot prove that more is
    // needed, so it falls back to "5y".
    if (!newest) {
        const bool older = oldest_purchase && is_calendar_date(*oldest_purchase) && is_calendar_date(today) &&
                           days_between(*oldest_purchase, today) > kFiveYearsDays;
        return older ? "max" : "5y";
    }
    // With a newest day of the 10th, nothing is fetched on the 11th, while on the 12th the
    // difference is 2 and a month is asked for.
    if (is_calendar_date(today) && days_between(*newest, today) > 1)
        return "1mo";
    return std::nullopt;
}

std::string utc_date(std::time_t moment)
{
    struct tm parts {};
    ::gmtime_r(&moment, &parts);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%d", &parts);
    return text;
}

DayBounds archive_bounds(const std::string& range, const std::string& today,
                         const std::optional<std::string>& oldest_purchase, std::time_t now)
{
    DayBounds bounds;
    // Set before today is checked, so a malformed today still leaves an upper limit.
    bounds.last = utc_date(now + 24 * 60 * 60);
    if (!is_calendar_date(today))
        return bounds;
    // A week of slack: the service counts a range from its own clock and
    // time zone, and a range's first bar may be its first trading day.
    constexpr long kSlackDays = 7;
    // The first day is 38 days back for "1mo" and 1833 for "5y". For "max" it is 366 days before
    // the oldest purchase, or before today if that purchase lies in the future; without a valid
    // purchase date there is no lower limit.
    if (range == "1mo")
        bounds.first = add_days(today, -(31 + kSlackDays));
    else if (range == "5y")
        bounds.first = add_days(today, -(kFiveYearsDays + kSlackDays));
    else if (range == "max" && oldest_purchase && is_calendar_date(*oldest_purchase))
        bounds.first = add_days(std::min(*oldest_purchase, today), -366);
    return bounds;
}

ArchiveFetch fetch_archive(QuotesClient& client, const DailyArchive& archive, const std::string& range,
                           const DayBounds& bounds)
{
    ArchiveFetch fetched;
    fetched.archive = archive;
    for (const char* symbol : kArchiveSymbols) {
        const DailyLookup answer = client.daily_closes(symbol, range);
        if (!answer.ok) {
            // Drops the symbols merged so far, so that a half-updated archive is not handed out.
            fetched.archive = {};
            fetched.error = answer.error;
            return fetched;
        }
        const std::vector<AnsweredDay> days = in_range(symbol, answer.days, bounds, fetched.left_out);
        fetched.left_out += merge_days(fetched.archive.of(symbol), days, bounds);
    }
    fetched.ok = true;
    return fetched;
}

namespace {

// The place in kArchiveSymbols where the rate series begin. The loops below rely on that order,
// and on each rate symbol starting with its three-letter currency code.
constexpr size_t kFirstRateSymbol = 5;

}  // namespace

bool has_rate_gaps(const DailyArchive& archive, const DayBounds& bounds)
{
    const DailySeries* gold = archive.of("GC=F");
    // The gold series serves as the calendar of expected days; without it no gap can be told.
    if (!gold)
        return false;
    for (size_t s = kFirstRateSymbol; s < kArchiveSymbols.size(); ++s) {
        const DailySeries* rates = archive.of(kArchiveSymbols[s]);
        if (!rates)
            return true;
        std::set<std::string> days;
        for (const auto& [day, close] : rates->days)
            days.insert(day);
        for (const auto& [day, close] : gold->days)
            if (within(day, bounds) && !days.count(day))
                return true;
    }
    return false;
}

size_t fill_rate_gaps(DailyArchive& archive, const std::vector<EcbDay>& days, const DayBounds& bounds)
{
    size_t added = 0;
    for (size_t s = kFirstRateSymbol; s < kArchiveSymbols.size(); ++s) {
        const std::string symbol = kArchiveSymbols[s];
        const std::string code = symbol.substr(0, 3);
        DailySeries& series = archive.of(symbol);
        std::set<std::string> kept;
        for (const auto& [day, close] : series.days)
            kept.insert(day);
        std::vector<AnsweredDay> missing;
        for (auto day = days.rbegin(); day != days.rend(); ++day) {  // oldest first
            // A day the series already holds is left alone, so an ECB rate does not replace a
            // quoted one.
            if (kept.count(day->day) || !within(day->day, bounds))
                continue;
            std::string error;
            if (const auto rates = dollar_rates(*day, error))
                missing.emplace_back(day->day, rates->at(code));
        }
        // merge_days returns how many days it left out: 10 missing days with 1 left out count as 9
        // added.
        added += missing.size();
        added -= merge_days(series, missing, bounds);
    }
    return added;
}

ArchiveFetch fetch_archive(SourceClients& clients, const DailyArchive& archive, const std::string& range,
                           const DayBounds& bounds)
{
    ArchiveFetch fetched;
    fetched.archive = archive;
    std::string rates_error;
    for (size_t s = 0; s < kArchiveSymbols.size(); ++s) {
        const char* symbol = kArchiveSymbols[s];
        const DailyLookup answer = clients.quotes.daily_closes(symbol, range);
        // A failure among the first five symbols ends the fetch, as the ECB has only exchange
        // rates to offer. A failed rate series is noted, first error only, and the loop goes on.
        if (!answer.ok && s < kFirstRateSymbol) {
            fetched.archive = {};
            fetched.error = answer.error;
            return fetched;
        }
        if (!answer.ok) {
            if (rates_error.empty())
                rates_error = answer.error;
            continue;
        }
        const std::vector<AnsweredDay> days = in_range(symbol, answer.days, bounds, fetched.left_out);
        fetched.left_out += merge_days(fetched.archive.of(symbol), days, bounds);
    }
    if (rates_error.empty() && !has_rate_gaps(fetched.archive, bounds)) {
        fetched.ok = true;
        return fetched;
    }
    SourceHealth& ecb = clients.sources.of(PriceSource::ecb);
    std::string ecb_error;
    // While the source is being skipped no request is made, and the reason takes the place of a
    // fetch error.
    if (const auto why = ecb.skipped(std::time(nullptr))) {
        ecb_error = std::string("ECB ") + *why;
    } else {
        const EcbRates history = clients.ecb.fetch(range == "1mo" ? kEcb90Days : kEcbSince1999);
        if (history.ok) {
            ecb.answered(std::time(nullptr), clients.ecb.last_millis());
            fill_rate_gaps(fetched.archive, history.days, bounds);
            fetched.ok = true;
            return fetched;
        }
        ecb.failed(std::time(nullptr), clients.ecb.last_millis(), history.error);
        ecb_error = history.error;
    }
    // Reached when the ECB gave nothing. If every quotes request succeeded, the result still
    // counts; if a rate series failed, neither source delivered it and both errors are reported.
    if (rates_error.empty()) {
        fetched.ok = true;  // the gaps stay; the quotes service's days are all there
        return fetched;
    }
    fetched.archive = {};
    fetched.error = rates_error + "; " + ecb_error;
    return fetched;
}

}  // namespace velmora
