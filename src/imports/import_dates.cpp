// SPDX-License-Identifier: GPL-3.0-or-later
#include "imports/import_dates.h"

#include <charconv>
#include <cstdio>

#include "files/local_time.h"
#include "records/item_record.h"

namespace velmora {
namespace {

// Reads dates written in several ways into "YYYY-MM-DD", and works out from a whole column whether
// day or month comes first. three_parts only splits the text into numbers and says how wide the
// first one is; import_date gives them their meaning and checked_day tests the result against the
// calendar. A column's order has to be settled before its day-first or month-first cells can be
// read, so date_order_of comes before import_date.
struct Parts {
    int a = 0, b = 0, c = 0;
    size_t a_digits = 0;
};

// Three numbers joined by one of "-", "/", "."; none for anything else.
std::optional<Parts> three_parts(std::string_view text)
{
    Parts parts;
    int* into[] = {&parts.a, &parts.b, &parts.c};
    size_t at = 0;
    char separator = 0;
    for (int p = 0; p < 3; ++p) {
        const size_t begin = at;
        while (at < text.size() && text[at] >= '0' && text[at] <= '9')
            ++at;
        // At most four digits a part, so the number always fits an int.
        if (at == begin || at - begin > 4 || std::from_chars(text.data() + begin, text.data() + at, *into[p]).ec != std::errc())
            return std::nullopt;
        if (p == 0)
            parts.a_digits = at - begin;
        if (p < 2) {
            if (at >= text.size() || (text[at] != '-' && text[at] != '/' && text[at] != '.'))
                return std::nullopt;
            // The first separator sets the rule for the second: "5/3-2024" is no date.
            if (separator && text[at] != separator)
                return std::nullopt;
            separator = text[at++];
        }
    }
    // A time after the day ("2024-03-05 10:00:00", "…T10:00") is the day's.
    if (at < text.size() && text[at] != ' ' && text[at] != 'T')
        return std::nullopt;
    return parts;
}

std::optional<std::string> checked_day(int year, int month, int day)
{
    // Two-digit years end here: "05/03/24" gives year 24. The range also keeps the year at four
    // digits in the text.
    if (year < 1000 || year > 9999)
        return std::nullopt;
    char text[40];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d", year, month, day);
    if (!is_calendar_date(text))
        return std::nullopt;
    return std::string(text);
}

}  // namespace

std::optional<std::string> import_date(std::string_view text, DateOrder order)
{
    const std::string date = trim_white_space(text);
    if (date.empty())
        return std::nullopt;
    // A spreadsheet's day: days since 1899-12-30 (a fraction is its time of day),
    // from 1910 on, so that a year alone ("2024") is not taken for one.
    if (date.find_first_not_of("0123456789.") == std::string::npos && date.find('.') == date.rfind('.') &&
        date.size() <= 16) {
        double serial = 0;
        // 3654 is 1910-01-01 and 2958465 is 9999-12-31. The cast drops the time of day, so
        // 45356.75 is still 2024-03-05. "5.3.2024" has two points and never gets here.
        if (std::from_chars(date.data(), date.data() + date.size(), serial).ec == std::errc() && serial >= 3654 &&
            serial < 2958466)
            return add_days("1899-12-30", static_cast<long>(serial));
        return std::nullopt;
    }
    const auto parts = three_parts(date);
    if (!parts)
        return std::nullopt;
    // A first part of four digits is a year whatever order was asked for.
    if (parts->a_digits == 4)
        return checked_day(parts->a, parts->b, parts->c);
    if (order == DateOrder::DayMonthYear)
        return checked_day(parts->c, parts->b, parts->a);
    if (order == DateOrder::MonthDayYear)
        return checked_day(parts->c, parts->a, parts->b);
    return std::nullopt;
}

DateOrder date_order_of(const std::vector<std::string_view>& dates)
{
    bool year_first = true, day_first = false, month_first = false, any = false;
    for (std::string_view text : dates) {
        const auto parts = three_parts(trim_white_space(text));
        if (!parts)
            continue;
        any = true;
        if (parts->a_digits == 4)
            continue;
        year_first = false;
        // "25/03/2024" proves day first and "03/25/2024" month first; "05/03/2024" proves neither.
        // Year-first dates were passed over above and have no say in a mixed column.
        day_first = day_first || parts->a > 12;
        month_first = month_first || parts->b > 12;
    }
    if (!any || year_first)
        return any ? DateOrder::YearMonthDay : DateOrder::Unknown;
    if (day_first == month_first)
        return DateOrder::Unknown;
    return day_first ? DateOrder::DayMonthYear : DateOrder::MonthDayYear;
}

}  // namespace velmora
