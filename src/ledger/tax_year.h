// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <array>
#include <string>

#include "ledger/tax_lots.h"
#include "records/settings_file.h"

namespace velmora {

// The first day of the tax year, as a month and a day.
struct TaxYearStart {
    int month = 1, day = 1;
    bool operator==(const TaxYearStart&) const = default;
};
// The first days offered: 1 January, 1 April, 6 April, 1 July.
inline constexpr std::array<TaxYearStart, 4> kCommonTaxYearStarts = {
    TaxYearStart{1, 1}, TaxYearStart{4, 1}, TaxYearStart{4, 6}, TaxYearStart{7, 1}};

// What the tax figures follow: the tax year, the days a piece is held for
// its gain to be long-term (more than that many), and the method of a sale
// that names none.
struct TaxRules {
    TaxYearStart start;
    int long_term_days = 365;
    CostMethod default_method = CostMethod::FirstInFirstOut;
};

// "1 January", "6 April".
std::string tax_year_start_label(TaxYearStart start);
// "04-06" as settings.json keeps it; nothing for a text that is not a day of
// the year (29 February is not: a tax year starts every year).
std::string tax_year_start_key(TaxYearStart start);
std::optional<TaxYearStart> tax_year_start_of_key(std::string_view key);

// The calendar year a day's tax year begins in: 2025 for 2026-04-05 when the
// year starts on 6 April.
int tax_year_of(const std::string& day, TaxYearStart start);
// "2025" for a tax year starting on 1 January, else "2025–26".
std::string tax_year_label(int year, TaxYearStart start);
// The first and last day of a tax year.
std::string tax_year_first_day(int year, TaxYearStart start);
std::string tax_year_last_day(int year, TaxYearStart start);

// The rules settings.json keeps, each left at its default when missing or
// not one of its kind.
TaxRules tax_rules_of(const Settings& settings);

// Held more than the rules' days: a long-term gain.
bool long_term(long days_held, const TaxRules& rules);

}  // namespace velmora
