// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "prices/currency.h"
#include "prices/price_bounds.h"
#include "records/settings_file.h"

namespace velmora {

// What of settings.json may be used. A hand edit or a broken fetch can leave
// a rate that is zero, not a number, absurd, or dated in the future, or a
// buy-back far out of range: each figure would rest on it.
struct CheckedSettings {
    std::optional<SavedRates> rates;    // the rates that pass, with their day
    std::vector<std::string> left_out;  // "the NZD rate 0 (not a positive number)"
};

// Rates must be finite, positive and within a factor of kRateFactor of the
// built-in table (as every fetched rate), and dated no later than tomorrow;
// buy-back percentages lie from 0 to 200 (Settings::buy_back_percent uses
// 100 for the others).
CheckedSettings check_settings(const Settings& settings, const ExchangeRates& built_in, const std::string& tomorrow);

// For the status line: "⚠ settings.json: left out the NZD rate 0 (not a
// positive number); ..."; empty when nothing was left out.
std::string settings_note(const std::string& file, const std::vector<std::string>& left_out);

}  // namespace velmora
