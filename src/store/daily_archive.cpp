// SPDX-License-Identifier: GPL-3.0-or-later
#include "store/daily_archive.h"

#include "store/local_time.h"

#include <algorithm>
#include <cmath>
#include <map>

namespace velmora {
// Keeps daily closes as one series per symbol and turns them into JSON records and back. Reading
// starts from an archive holding an empty series for each known symbol, then passes every accepted
// record's days through merge_days, which leaves a series sorted by date with one close per day.
// The newest and oldest day lookups depend on that order, since they look only at the ends of each
// series. Dates are YYYY-MM-DD text, so comparing the strings compares the dates.
const DailySeries* DailyArchive::of(const std::string& symbol) const
{
    for (const DailySeries& s : series)
        if (s.symbol == symbol)
            return &s;
    return nullptr;
}

// Unlike the const lookup, which returns null, this one adds an empty series for an unknown
// symbol, so merely asking can change the archive.
DailySeries& DailyArchive::of(const std::string& symbol)
{
    for (DailySeries& s : series)
        if (s.symbol == symbol)
            return s;
    series.push_back({symbol, {}});
    return series.back();
}

std::optional<std::string> DailyArchive::newest_day() const
{
    std::optional<std::string> newest;
    for (const DailySeries& s : series)
        if (!s.days.empty() && (!newest || s.days.back().first > *newest))
            newest = s.days.back().first;
    return newest;
}

std::optional<std::string> DailyArchive::oldest_day() const
{
    std::optional<std::string> oldest;
    for (const DailySeries& s : series)
        if (!s.days.empty() && (!oldest || s.days.front().first < *oldest))
            oldest = s.days.front().first;
    return oldest;
}

DailyArchive empty_archive()
{
    DailyArchive archive;
    for (const char* symbol : kArchiveSymbols)
        archive.series.push_back({symbol, {}});
    return archive;
}

RecordList archive_records(const DailyArchive& archive)
{
    RecordList records;
    records.reserve(archive.series.size());
    for (const DailySeries& s : archive.series) {
        JsonValue record = JsonValue::object();
        record.set("symbol", JsonValue::text(s.symbol));
        JsonValue days = JsonValue::array();
        days.items().reserve(s.days.size());
        for (const auto& [day, close] : s.days) {
            JsonValue pair = JsonValue::array();
            pair.items().push_back(JsonValue::text(day));
            pair.items().push_back(JsonValue::real(close));
            days.items().push_back(std::move(pair));
        }
        record.set("days", std::move(days));
        records.push_back(std::move(record));
    }
    return records;
}

// A malformed record fails the whole read: no partial archive is returned, and error names the
// record, counted from one.
std::optional<DailyArchive> archive_from_records(const RecordList& records, std::string& error)
{
    DailyArchive archive = empty_archive();
    for (size_t r = 0; r < records.size(); ++r) {
        const std::string where = "record " + std::to_string(r + 1);
        const JsonValue* symbol = records[r].find("symbol");
        const JsonValue* days = records[r].find("days");
        if (!symbol || !symbol->is_text() || !days || !days->is_array()) {
            error = where + " has no symbol text and days list";
            return std::nullopt;
        }
        // A symbol outside the known list is skipped without an error, and its days are not
        // checked.
        if (std::find_if(kArchiveSymbols.begin(), kArchiveSymbols.end(),
                         [&](const char* s) { return symbol->as_text() == s; }) == kArchiveSymbols.end())
            continue;
        std::vector<AnsweredDay> read;
        for (const JsonValue& day : days->items()) {
            const auto& pair = day.items();
            if (!day.is_array() || pair.size() != 2 || !pair[0].is_text() || !is_calendar_date(pair[0].as_text()) ||
                !pair[1].is_number() || !std::isfinite(pair[1].as_double())) {
                error = where + " (" + symbol->as_text() + ") has a day that is not [\"YYYY-MM-DD\", close]";
                return std::nullopt;
            }
            read.emplace_back(pair[0].as_text(), pair[1].as_double());
        }
        // Merging instead of assigning lets two records of one symbol combine, the later one
        // winning on a shared day.
        merge_days(archive.of(symbol->as_text()), read);
    }
    return archive;
}

void merge_days(DailySeries& series, const std::vector<AnsweredDay>& answer)
{
    // The map sorts by day and drops duplicates. The answer is applied second, so a stored close
    // of 10 answered again as 11 becomes 11, while an answered day without a finite close leaves
    // the stored one alone.
    std::map<std::string, double> days(series.days.begin(), series.days.end());
    for (const auto& [day, close] : answer) {
        if (close && std::isfinite(*close) && is_calendar_date(day))
            days[day] = *close;
    }
    series.days.assign(days.begin(), days.end());
}

}  // namespace velmora
