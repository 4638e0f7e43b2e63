// SPDX-License-Identifier: GPL-3.0-or-later
#include "files/local_time.h"

#include <tuple>

#include <chrono>

#include <charconv>

#include <cctype>
#include <cstdio>

namespace velmora {
namespace {

// Turns moments into local-time text and reads stamps and dates back, refusing those the calendar
// does not have. A stamp goes through read_stamp, which moves a Cursor over the text field by
// field and then checks the ranges; date_of_stamp and moment_of_stamp only reshape its parts. The
// day arithmetic goes through day_of, which checks nothing, so its callers must pass dates that
// is_calendar_date accepts.
struct Cursor {
    std::string_view text;
    size_t pos = 0;

    bool literal(char c)
    {
        if (pos < text.size() && text[pos] == c) {
            ++pos;
            return true;
        }
        return false;
    }

    // Up to max_digits digits, at least min_digits.
    std::optional<int> digits(size_t min_digits, size_t max_digits)
    {
        size_t n = 0;
        int value = 0;
        while (n < max_digits && pos < text.size() && std::isdigit(static_cast<unsigned char>(text[pos]))) {
            // Callers ask for at most four digits, so value stays below 10000 and cannot overflow.
            value = value * 10 + (text[pos] - '0');
            ++pos;
            ++n;
        }
        // Digits already passed are not given back; read_stamp gives up at the first missing
        // field.
        if (n < min_digits)
            return std::nullopt;
        return value;
    }

    bool white_space()
    {
        const size_t start = pos;
        while (pos < text.size() && std::isspace(static_cast<unsigned char>(text[pos])))
            ++pos;
        return pos > start;
    }
};

bool is_leap(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

// month indexes the table, so it must be 1 to 12 before the call.
int days_in_month(int year, int month)
{
    static const int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return month == 2 && is_leap(year) ? 29 : days[month - 1];
}

}  // namespace

std::string format_local_time(std::time_t moment, const char* pattern)
{
    std::tm parts{};
    localtime_r(&moment, &parts);
    char buffer[64];
    // strftime returns 0 when the text does not fit the buffer, which makes the result empty.
    const size_t n = std::strftime(buffer, sizeof buffer, pattern, &parts);
    return std::string(buffer, n);
}

namespace {

struct StampParts {
    int year, month, day, hour, minute, second;
};

std::optional<StampParts> read_stamp(std::string_view stamp)
{
    Cursor c{stamp};
    const auto year = c.digits(4, 4);
    // A fifth year digit fails here: in "20245-01-01" the cursor stands on the 5, not on a dash.
    if (!year || !c.literal('-'))
        return std::nullopt;
    const auto month = c.digits(1, 2);
    if (!month || !c.literal('-'))
        return std::nullopt;
    const auto day = c.digits(1, 2);
    if (!day || !c.white_space())
        return std::nullopt;
    const auto hour = c.digits(1, 2);
    if (!hour || !c.literal(':'))
        return std::nullopt;
    const auto minute = c.digits(1, 2);
    if (!minute || !c.literal(':'))
        return std::nullopt;
    const auto second = c.digits(1, 2);
    if (!second || c.pos != stamp.size())
        return std::nullopt;
    // The month is tested before the day, because days_in_month may only be called with a month in
    // range.
    if (*year < 1 || *month < 1 || *month > 12 || *day < 1 || *day > days_in_month(*year, *month) || *hour > 23 ||
        *minute > 59 || *second > 59)
        return std::nullopt;
    return StampParts{*year, *month, *day, *hour, *minute, *second};
}

}  // namespace

std::optional<std::string> date_of_stamp(std::string_view stamp)
{
    const auto parts = read_stamp(stamp);
    if (!parts)
        return std::nullopt;
    char buffer[48];
    std::snprintf(buffer, sizeof buffer, "%04d-%02d-%02d", parts->year, parts->month, parts->day);
    return std::string(buffer);
}

std::optional<std::time_t> moment_of_stamp(std::string_view stamp)
{
    const auto parts = read_stamp(stamp);
    if (!parts)
        return std::nullopt;
    std::tm local{};
    // tm counts years from 1900 and months from 0: March 2024 becomes 124 and 2.
    local.tm_year = parts->year - 1900;
    local.tm_mon = parts->month - 1;
    local.tm_mday = parts->day;
    local.tm_hour = parts->hour;
    local.tm_min = parts->minute;
    local.tm_sec = parts->second;
    // A negative value lets mktime work out whether summer time applies; 0 would shift summer
    // stamps by the clock change.
    local.tm_isdst = -1;
    return std::mktime(&local);
}

bool is_calendar_date(std::string_view text)
{
    // The length is tested first, so the fixed positions read here and below exist.
    if (text.size() != 10 || text[4] != '-' || text[7] != '-')
        return false;
    int year = 0, month = 0, day = 0;
    for (auto [at, count, field] : {std::tuple{0, 4, &year}, std::tuple{5, 2, &month}, std::tuple{8, 2, &day}}) {
        const char* first = text.data() + at;
        const auto [end, ec] = std::from_chars(first, first + count, *field);
        // from_chars stops without an error at the x of "1x", so the end must be compared too.
        if (ec != std::errc() || end != first + count)
            return false;
    }
    return year >= 1 && month >= 1 && month <= 12 && day >= 1 && day <= days_in_month(year, month);
}

namespace {

std::chrono::sys_days day_of(const std::string& date)
{
    int y = 0;
    unsigned m = 0, d = 0;
    std::from_chars(date.data(), date.data() + 4, y);
    std::from_chars(date.data() + 5, date.data() + 7, m);
    std::from_chars(date.data() + 8, date.data() + 10, d);
    return std::chrono::sys_days(std::chrono::year_month_day(std::chrono::year(y), std::chrono::month(m), std::chrono::day(d)));
}

}  // namespace

long days_between(const std::string& from, const std::string& to)
{
    // Whole calendar days are subtracted, so a clock change in between does not matter: 2024-02-28
    // to 2024-03-01 gives 2.
    return static_cast<long>((day_of(to) - day_of(from)).count());
}

std::string add_days(const std::string& date, long days)
{
    // Adding on the day count carries over month ends: 2024-01-31 plus 30 days is 2024-03-01.
    const std::chrono::year_month_day later(day_of(date) + std::chrono::days(days));
    char text[16];
    std::snprintf(text, sizeof text, "%04d-%02u-%02u", static_cast<int>(later.year()),
                  static_cast<unsigned>(later.month()), static_cast<unsigned>(later.day()));
    return text;
}

}  // namespace velmora
