// SPDX-License-Identifier: GPL-3.0-or-later
#include "records/daily_archive.h"

#include "files/local_time.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <map>

namespace velmora {
// Holds the closes of the archive's symbols and turns them into file records and back. Reading
// feeds each known symbol's days through merge_days, which sets the rules for a series: ascending
// days, one close a day and a limited length. That order lets the newest and oldest day be taken
// from the ends of each series. Days are compared as plain strings throughout, which works because
// "YYYY-MM-DD" text sorts by date.
const DailySeries* DailyArchive::of(const std::string& symbol) const
{
    for (const DailySeries& s : series)
        if (s.symbol == symbol)
            return &s;
    return nullptr;
}

// Unlike the const form, this one adds an empty series for a symbol it does not find. That can
// reallocate the list, so references to other series must not be kept across the call.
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

std::optional<DailyArchive> archive_from_records(const RecordList& records, std::string& error,
                                                const DayBounds& bounds)
{
    // Starting from the full set fixes the order of the series, whatever order the records come
    // in.
    DailyArchive archive = empty_archive();
    for (size_t r = 0; r < records.size(); ++r) {
        const std::string where = "record " + std::to_string(r + 1);
        const JsonValue* symbol = records[r].find("symbol");
        const JsonValue* days = records[r].find("days");
        if (!symbol || !symbol->is_text() || !days || !days->is_array()) {
            error = where + " has no symbol text and days list";
            return std::nullopt;
        }
        // An unknown symbol is skipped before its days are looked at, so a malformed day there
        // does not fail the load.
        if (std::find_if(kArchiveSymbols.begin(), kArchiveSymbols.end(),
                         [&](const char* s) { return symbol->as_text() == s; }) == kArchiveSymbols.end())
            continue;
        std::vector<AnsweredDay> read;
        for (const JsonValue& day : days->items()) {
            const auto& pair = day.items();
            // The size test must stand before pair[0] and pair[1] are touched.
            if (!day.is_array() || pair.size() != 2 || !pair[0].is_text() || !is_calendar_date(pair[0].as_text()) ||
                !pair[1].is_number() || !std::isfinite(pair[1].as_double())) {
                error = where + " (" + std::string(symbol->as_text()) + ") has a day that is not [\"YYYY-MM-DD\", close]";
                return std::nullopt;
            }
            read.emplace_back(pair[0].as_text(), pair[1].as_double());
        }
        // Two records for one symbol are merged, the later one's close replacing the earlier on a
        // shared day unless it counts as a jump.
        merge_days(archive.of(std::string(symbol->as_text())), read, bounds);
    }
    return archive;
}

namespace {

bool within(const DayBounds& bounds, const std::string& day)
{
    return (bounds.first.empty() || day >= bounds.first) && (bounds.last.empty() || day <= bounds.last);
}

// Multiplying both ways makes the test symmetric. Against 200, a close of 2000 passes, being
// exactly ten times as much, while 2001 is too far.
bool far_apart(double a, double b) { return a > b * kMaxDailyJump || b > a * kMaxDailyJump; }

// Whether a day's close is far from the middle of the closes around it (up
// to three on each side), so that a run of broken closes next to a good one
// does not make the good one look broken. A day alone is no jump.
bool is_jump(const std::map<std::string, double>& days, std::map<std::string, double>::const_iterator at)
{
    std::vector<double> around;
    auto before = at;
    // The step back comes before the read, so the day itself is not among its neighbours.
    for (int i = 0; i < 3 && before != days.begin(); ++i)
        around.push_back((--before)->second);
    auto after = std::next(at);
    for (int i = 0; i < 3 && after != days.end(); ++i, ++after)
        around.push_back(after->second);
    if (around.empty())
        return false;
    std::sort(around.begin(), around.end());
    // With neighbours 20, 2030 and 2050 the middle is 2030, so a close of 2040 is kept although 20
    // lies beside it. For an even count this takes the upper of the two middle closes.
    return far_apart(at->second, around[around.size() / 2]);
}

}  // namespace

size_t merge_days(DailySeries& series, const std::vector<AnsweredDay>& answer, const DayBounds& bounds)
{
    // Stays untouched while days changes, so that a rejected close can be put back to what was
    // held.
    const std::map<std::string, double> before(series.days.begin(), series.days.end());
    std::map<std::string, double> days = before;
    std::vector<std::string> answered;
    size_t left_out = 0;
    for (const auto& [day, close] : answer) {
        if (!close || !is_calendar_date(day) || !within(bounds, day))
            continue;
        if (!std::isfinite(*close) || *close <= 0) {
            ++left_out;
            continue;
        }
        days[day] = *close;
        answered.push_back(day);
    }
    // The jumps are collected before one is undone, because undoing changes the neighbours the
    // others are judged by. Days already held serve as neighbours but are not judged themselves.
    std::vector<std::string> jumps;
    for (const std::string& day : answered)
        if (const auto at = days.find(day); at != days.end() && is_jump(days, at))
            jumps.push_back(day);
    for (const std::string& day : jumps) {
        const auto at = days.find(day);
        if (at == days.end())
            continue;  // an answer that named the day twice
        ++left_out;
        // If 2050 was held and the answer said 20.5, the day goes back to 2050; a day that is new
        // with this answer is dropped.
        if (const auto old = before.find(day); old != before.end())
            at->second = old->second;
        else
            days.erase(at);
    }
    // Days already held after the last one allowed (a hand-edited file, a
    // clock that was wrong) go too; older days stay, whatever this answer's range.
    auto first = days.begin();
    // upper_bound gives the first day after the last bound, so the bound itself is kept.
    auto last = bounds.last.empty() ? days.end() : days.upper_bound(bounds.last);
    // Of 40010 days the ten oldest go. The count is tested first because stepping back further
    // than the first day is undefined.
    if (static_cast<size_t>(std::distance(first, last)) > kMaxArchiveDays)
        first = std::prev(last, static_cast<std::ptrdiff_t>(kMaxArchiveDays));
    series.days.assign(first, last);
    return left_out;
}

}  // namespace velmora
