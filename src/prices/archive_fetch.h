// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <ctime>
#include <optional>
#include <string>

#include "prices/quotes_client.h"
#include "records/daily_archive.h"

namespace velmora {

// The range of days to ask the quotes service for: five years ("5y"), or all
// it has ("max") when the oldest purchase is more than five years before
// today, when the archive has no day yet; a month ("1mo") when its newest day
// is more than a day before today; nothing when it is up to date. Days are
// "YYYY-MM-DD".
std::optional<std::string> archive_range(const DailyArchive& archive, const std::string& today,
                                         const std::optional<std::string>& oldest_purchase);

// The days an answer for the range may add: from the range's start (for
// "max", a year before the oldest purchase), with a few days' slack, up to
// tomorrow in UTC, the newest day any market can have closed.
DayBounds archive_bounds(const std::string& range, const std::string& today,
                         const std::optional<std::string>& oldest_purchase, std::time_t now);

// The calendar date of a moment in UTC, "YYYY-MM-DD".
std::string utc_date(std::time_t moment);

struct ArchiveFetch {
    bool ok = false;
    DailyArchive archive;  // the archive with every answer merged, when ok
    std::string error;     // naming the symbol, when not ok
    size_t left_out = 0;   // closes the answers had that were not plausible
};

// Asks for every archive symbol over the range, one after another on one
// client, and merges the answers' days within the bounds into a copy of the
// archive. The first failure ends it: the caller keeps the archive it had.
ArchiveFetch fetch_archive(QuotesClient& client, const DailyArchive& archive, const std::string& range,
                           const DayBounds& bounds = {});

struct SourceClients;

// The same, where the quotes service leaves days out of a rate series (or
// cannot give one), filled from the ECB's reference rates: its last 90 days
// for a "1mo" range, its whole history for the others. Only days a series
// lacks are added. A rate series neither source can give fails the fetch.
ArchiveFetch fetch_archive(SourceClients& clients, const DailyArchive& archive, const std::string& range,
                           const DayBounds& bounds = {});

struct EcbDay;
// Adds the ECB's rates of the days a rate series lacks, within the bounds;
// returns how many closes were added.
size_t fill_rate_gaps(DailyArchive& archive, const std::vector<EcbDay>& days, const DayBounds& bounds);
// Whether a rate series lacks a day the gold series has within the bounds.
bool has_rate_gaps(const DailyArchive& archive, const DayBounds& bounds);

}  // namespace velmora
