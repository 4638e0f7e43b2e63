// SPDX-License-Identifier: GPL-3.0-or-later
#include "ledger/settings_checks.h"

#include <cmath>

#include "json/number_text.h"

namespace velmora {
namespace {

// Sorts the settings into exchange rates that may be used and a list of what was refused, with
// reasons. check_settings walks the raw document to quote entries as they were written, while the
// rates it returns start from settings.saved_rates() and lose entries that fail. Buy-back
// percentages are only reported, not changed. settings_note then joins the reasons into one line.
std::string value_text(const JsonValue& value)
{
    if (value.is_integer())
        return std::to_string(value.as_integer());
    if (value.is_real())
        return shortest_real_text(value.as_real());
    if (value.is_text())
        return "\"" + std::string(value.as_text()) + "\"";
    return "a value that is not a number";
}

}  // namespace

CheckedSettings check_settings(const Settings& settings, const ExchangeRates& built_in, const std::string& tomorrow)
{
    CheckedSettings checked;
    const JsonValue& document = settings.document();
    std::optional<SavedRates> saved = settings.saved_rates();
    if (const JsonValue* kept = document.find("exchange_rates"); kept && kept->is_object()) {
        static const JsonValue kNoRates;
        const JsonValue* rates = kept->find("rates");
        for (const JsonMember member : (rates ? *rates : kNoRates).members()) {
            const std::string code = member.key.str();
            const std::string what = "the " + code + " rate " + value_text(member.value);
            // A value that is not a number becomes NAN and is caught by the same test as an
            // infinite one.
            const double rate = member.value.is_number() ? member.value.as_double() : NAN;
            if (!std::isfinite(rate) || rate <= 0) {
                checked.left_out.push_back(what + " (not a positive number)");
                continue;
            }
            const auto usual = built_in.find(code);
            // A code the built-in table lacks has nothing to be measured against and passes. The
            // limits work both ways: with a factor of 10 and a usual rate of 1.5, 0.15 to 15 would
            // be accepted.
            if (usual != built_in.end() && (rate > usual->second * kRateFactor || rate < usual->second / kRateFactor)) {
                checked.left_out.push_back(what + " (over " + std::to_string(static_cast<int>(kRateFactor)) +
                                           " times away from the usual " +
                                           shortest_real_text(usual->second) + ")");
                if (saved)
                    saved->rates.erase(code);
            }
        }
        // The rates share one date, so a date past tomorrow drops the whole set; tomorrow itself
        // is still accepted.
        if (saved && saved->date > tomorrow) {
            checked.left_out.push_back("the rates of " + saved->date + " (a day after tomorrow)");
            saved.reset();
        }
    }
    // A set left with no rates counts as none, so a caller finding rates here has at least one.
    if (saved && !saved->rates.empty())
        checked.rates = std::move(saved);
    if (const JsonValue* percents = document.find("buy_back_percent"); percents && percents->is_object()) {
        for (const JsonMember& member : percents->members()) {
            const double percent = member.value.is_number() ? member.value.as_double() : NAN;
            // Written as "not within" so that NAN, which fails both comparisons, is reported as
            // well.
            if (!(percent >= 0 && percent <= 200))
                checked.left_out.push_back("the " + member.key.str() + " buy-back of " + value_text(member.value) +
                                           " % (outside 0 to 200 %)");
        }
    }
    return checked;
}

std::string settings_note(const std::string& file, const std::vector<std::string>& left_out)
{
    if (left_out.empty())
        return {};
    std::string note = "⚠ " + file + ": left out ";
    // The separator goes before all but the first reason, so none trails at the end.
    for (size_t i = 0; i < left_out.size(); ++i)
        note += (i ? "; " : "") + left_out[i];
    return note;
}

}  // namespace velmora
