// SPDX-License-Identifier: GPL-3.0-or-later
#include "present/chart_ticks.h"

#include <cmath>
#include <cstdio>

#include "files/local_time.h"

namespace velmora {
namespace {

// Chooses which days to mark on a time axis and how many decimals the value axis shows. day_ticks
// picks a spacing from the length of the range, walks its months or years and lets a helper keep
// the marks that fall inside. Dates are zero-padded text, so comparing them as strings puts them
// in time order. The constant limits how dense the marks may get when a step is chosen.
constexpr int kMostTicks = 8;
constexpr const char* kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                   "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

std::string day_text(int year, int month, int day)
{
    char text[16];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d", year, month, day);
    return text;
}

}  // namespace

std::vector<DayTick> day_ticks(const std::string& first, const std::string& last)
{
    std::vector<DayTick> ticks;
    if (!is_calendar_date(first) || !is_calendar_date(last) || last < first)
        return ticks;
    const long span = days_between(first, last);
    const int first_year = std::stoi(first.substr(0, 4));
    const int first_month = std::stoi(first.substr(5, 2));
    const int last_year = std::stoi(last.substr(0, 4));
    auto add = [&](int year, int month, int day, std::string label) {
        const std::string at = day_text(year, month, day);
        if (at >= first && at <= last)
            ticks.push_back({at, std::move(label)});
    };
    if (span <= 70) {
        // Starts at the 1st of the first month even if the range begins later. From 2026-01-10 to
        // 2026-03-05 the marks are 15 Jan, 1 Feb, 15 Feb and 1 Mar.
        for (int year = first_year, month = first_month; day_text(year, month, 1) <= last;) {
            for (const int day : {1, 15})
                add(year, month, day, std::to_string(day) + " " + kMonths[month - 1]);
            if (++month > 12)
                month = 1, ++year;
        }
    } else if (span <= 3 * 366) {
        // A rough count that only serves to pick the step: 400 days give 13 months, too many for
        // step 1, while 13 / 2 = 6 fits.
        const long months = span / 30;
        int step = 1;
        for (const int candidate : {1, 2, 3, 6})
            if (months / candidate < kMostTicks) {
                step = candidate;
                break;
            } else {
                step = candidate;
            }
        for (int year = first_year, month = 1; year <= last_year;) {
            // Counted from January, so the same months are marked every year; January itself shows
            // just the year.
            if ((month - 1) % step == 0)
                add(year, month, 1, month == 1 ? std::to_string(year) : std::string(kMonths[month - 1]) + " " +
                                                                             std::to_string(year));
            if (++month > 12)
                month = 1, ++year;
        }
    } else {
        int step = 10;
        for (const int candidate : {1, 2, 5, 10})
            if ((last_year - first_year) / candidate < kMostTicks) {
                step = candidate;
                break;
            }
        for (int year = first_year; year <= last_year; ++year)
            if (year % step == 0)
                add(year, 1, 1, std::to_string(year));
    }
    return ticks;
}

std::string value_label_format(double step)
{
    if (!(step > 0) || !std::isfinite(step))
        return "%.0f";
    int decimals = 0;
    // Multiplies by ten until the step is whole, within a tolerance for rounding errors, and stops
    // at six decimals. A step of 0.25 goes through 2.5 to 25 and gives "%.2f".
    for (double scaled = step; decimals < 6; ++decimals, scaled *= 10)
        if (std::fabs(scaled - std::round(scaled)) < 1e-6 * std::max(1.0, scaled))
            break;
    return "%." + std::to_string(decimals) + "f";
}

}  // namespace velmora
