// SPDX-License-Identifier: GPL-3.0-or-later
#include "prices/archive_fetch.h"

#include "store/local_time.h"

#include <algorithm>

namespace velmora {
namespace {

constexpr long kFiveYearsDays = 5 * 365 + 1;

}  // namespace

std::optional<std::string> archive_range(const DailyArchive& archive, const std::string& today,
                                         const std::optional<std::string>& oldest_purchase)
{
    const std::optional<std::string> newest = archive.newest_day();
    if (!newest) {
        const bool older = oldest_purchase && is_calendar_date(*oldest_purchase) && is_calendar_date(today) &&
                           days_between(*oldest_purchase, today) > kFiveYearsDays;
        return older ? "max" : "5y";
    }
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
    bounds.last = utc_date(now + 24 * 60 * 60);
    if (!is_calendar_date(today))
        return bounds;
    // A week of slack: the service counts a range from its own clock and
    // time zone, and a range's first bar may be its first trading day.
    constexpr long kSlackDays = 7;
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
            fetched.archive = {};
            fetched.error = answer.error;
            return fetched;
        }
        fetched.left_out += merge_days(fetched.archive.of(symbol), answer.days, bounds);
    }
    fetched.ok = true;
    return fetched;
}

}  // namespace velmora
