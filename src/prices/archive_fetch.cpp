// SPDX-License-Identifier: GPL-3.0-or-later
#include "prices/archive_fetch.h"

#include "store/local_time.h"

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

ArchiveFetch fetch_archive(QuotesClient& client, const DailyArchive& archive, const std::string& range)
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
        merge_days(fetched.archive.of(symbol), answer.days);
    }
    fetched.ok = true;
    return fetched;
}

}  // namespace velmora
