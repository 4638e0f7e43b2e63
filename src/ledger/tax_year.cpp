// SPDX-License-Identifier: GPL-3.0-or-later
#include "ledger/tax_year.h"

#include <cstdio>

#include "files/local_time.h"

namespace velmora {
namespace {

// Turns a tax year's starting month and day into labels, keys and first and last days, and finds
// the tax year a day falls in. Days are compared as text, which follows calendar order because
// every part is zero-padded. tax_rules_of takes its start through tax_year_start_of_key, whose
// range check matters later: tax_year_start_label indexes kMonths with the month unchecked.
constexpr const char* kMonths[] = {"January", "February", "March",     "April",   "May",      "June",
                                   "July",    "August",   "September", "October", "November", "December"};
constexpr int kDaysIn[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};

std::string day_text(int year, int month, int day)
{
    char text[40];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d", year, month, day);
    return text;
}

}  // namespace

std::string tax_year_start_label(TaxYearStart start)
{
    return std::to_string(start.day) + " " + kMonths[start.month - 1];
}

std::string tax_year_start_key(TaxYearStart start)
{
    char text[32];
    std::snprintf(text, sizeof text, "%02d-%02d", start.month, start.day);
    return text;
}

std::optional<TaxYearStart> tax_year_start_of_key(std::string_view key)
{
    // The length is settled first, so the fixed positions read below all exist.
    if (key.size() != 5 || key[2] != '-')
        return std::nullopt;
    for (size_t i : {0, 1, 3, 4})
        if (key[i] < '0' || key[i] > '9')
            return std::nullopt;
    const int month = (key[0] - '0') * 10 + (key[1] - '0');
    const int day = (key[3] - '0') * 10 + (key[4] - '0');
    // The month is tested before the day because it indexes kDaysIn: "13-01" stops before the
    // lookup.
    if (month < 1 || month > 12 || day < 1 || day > kDaysIn[month - 1])
        return std::nullopt;
    return TaxYearStart{month, day};
}

int tax_year_of(const std::string& day, TaxYearStart start)
{
    const int year = std::stoi(day.substr(0, 4));
    // With a start of "04-06", 2026-04-05 gives 2025 and 2026-04-06 gives 2026.
    return day.substr(5) >= tax_year_start_key(start) ? year : year - 1;
}

std::string tax_year_label(int year, TaxYearStart start)
{
    if (start == TaxYearStart{})
        return std::to_string(year);
    char text[40];
    // The remainder keeps two digits at a century's end: 2099 gives "2099–00".
    std::snprintf(text, sizeof text, "%d–%02d", year, (year + 1) % 100);
    return text;
}

std::string tax_year_first_day(int year, TaxYearStart start) { return day_text(year, start.month, start.day); }

std::string tax_year_last_day(int year, TaxYearStart start)
{
    // The day before the next year's first day.
    const std::string next = day_text(year + 1, start.month, start.day);
    // Stepping back from the next start leaves month lengths and leap years to add_days.
    return add_days(next, -1);
}

TaxRules tax_rules_of(const Settings& settings)
{
    TaxRules rules;
    if (const auto start = tax_year_start_of_key(settings.tax_year_start()))
        rules.start = *start;
    // Zero or a negative count keeps the default.
    if (const int days = settings.long_term_days(); days > 0)
        rules.long_term_days = days;
    // A sale that names no method was not chosen by hand.
    if (const auto method = cost_method_of_key(settings.cost_method()); method && *method != CostMethod::ChosenByHand)
        rules.default_method = *method;
    return rules;
}

// Strictly more: with 365, day 365 is not yet long-term and day 366 is.
bool long_term(long days_held, const TaxRules& rules) { return days_held > rules.long_term_days; }

}  // namespace velmora
