// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <array>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "json/json_value.h"

namespace velmora {

// The symbols of the daily archive: the five metal futures, then the four
// exchange rates against the US dollar, in this order.
inline constexpr std::array<const char*, 9> kArchiveSymbols = {"GC=F",  "SI=F",  "PL=F",  "PA=F", "HG=F",
                                                               "NZD=X", "AUD=X", "EUR=X", "GBP=X"};

// One close per trading day, oldest first; days are "YYYY-MM-DD".
struct DailySeries {
    std::string symbol;
    std::vector<std::pair<std::string, double>> days;
    friend bool operator==(const DailySeries&, const DailySeries&) = default;
};

// Every archive symbol in kArchiveSymbols order, each with its days.
struct DailyArchive {
    std::vector<DailySeries> series;
    const DailySeries* of(const std::string& symbol) const;
    DailySeries& of(const std::string& symbol);
    // The newest and the oldest day of any series, if any.
    std::optional<std::string> newest_day() const;
    std::optional<std::string> oldest_day() const;
    friend bool operator==(const DailyArchive&, const DailyArchive&) = default;
};

// The days a series may hold, both ends included ("YYYY-MM-DD"; empty: no
// bound at that end).
struct DayBounds {
    std::string first;
    std::string last;
};

// The close of a series on each day of a sweep in date order: the day's own,
// else the last one before it; none before the series begins. No series:
// never a close.
class CarriedClose {
public:
    explicit CarriedClose(const DailySeries* series) : series_(series) {}
    // Moves on to a day, not before the last one moved to.
    void advance_to(const std::string& day)
    {
        while (series_ && next_ < series_->days.size() && series_->days[next_].first <= day)
            ++next_;
    }
    std::optional<double> last() const
    {
        return next_ > 0 ? std::optional<double>(series_->days[next_ - 1].second) : std::nullopt;
    }

private:
    const DailySeries* series_;
    size_t next_ = 0;
};

// An empty series for every archive symbol.
DailyArchive empty_archive();

// The file form, a list of records in symbol order:
// {"symbol": "GC=F", "days": [["2024-01-02", 2050.3], ...]}.
RecordList archive_records(const DailyArchive& archive);

// Reads the file form; a record, day or close of another shape is an error
// that names it. Symbols the archive does not keep are left out; a missing
// symbol starts empty.
std::optional<DailyArchive> archive_from_records(const RecordList& records, std::string& error,
                                                const DayBounds& bounds = {});

// One day of a quotes answer: its date and close, no close when the answer
// had null for that day.
using AnsweredDay = std::pair<std::string, std::optional<double>>;

// However long the service's history, a series keeps this many newest days
// (over a century of trading days), so the file and memory stay bounded.
inline constexpr size_t kMaxArchiveDays = 40000;
// No market moves this many times over in a day: a close that far from both
// of its neighbours is a broken answer.
inline constexpr double kMaxDailyJump = 10.0;

// Adds an answer's days to a series: a day it has already is replaced by the
// answer's close, days without a close or outside the bounds are passed
// over, and the series stays in date order with one close per day and at
// most kMaxArchiveDays days, none after the last bound. Returns how many closes were left out as
// implausible: not positive, not finite, or a jump of more than
// kMaxDailyJump times from the days beside it.
size_t merge_days(DailySeries& series, const std::vector<AnsweredDay>& answer, const DayBounds& bounds = {});

}  // namespace velmora
