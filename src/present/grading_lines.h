// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>

#include "json/json_value.h"
#include "records/money_format.h"

namespace velmora {

// Insurers ask for a new appraisal every two to three years.
inline constexpr long kStaleValuationDays = 3 * 365;

// "PCGS MS-64, certificate 41234567"; empty for a holding that names none.
std::string grading_text(const JsonValue& item);

// "450.00 USD each, valued 2026-01-02" in the value's own currency, or
// "… ⚠ valued 2021-03-02" when older than three years; empty without a value.
std::string market_value_text(const JsonValue& item, const MoneyFormat& money, const std::string& today);

// Whether the market value was set over three years before today.
bool valuation_is_stale(const JsonValue& item, const std::string& today);

// The Portfolio name cell's tooltip of a graded holding: "🏅 " and the
// grading, the market value under it; empty when it names neither.
std::string grading_tooltip(const JsonValue& item, const MoneyFormat& money, const std::string& today);

}  // namespace velmora
