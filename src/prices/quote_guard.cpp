// SPDX-License-Identifier: GPL-3.0-or-later
#include "prices/quote_guard.h"

#include <cmath>
#include <cstdio>

#include "prices/metal_prices.h"

namespace velmora {
namespace {

bool is_price(double usd) { return std::isfinite(usd) && usd > 0; }

bool within(double usd, double reference, double move) { return std::fabs(usd / reference - 1.0) <= move; }

std::string what_moved(const std::string& metal, double usd, const QuoteReference& reference)
{
    if (!is_price(usd)) {
        char text[64];
        std::snprintf(text, sizeof text, "%.2f", usd);
        return metal + " quote " + "%s: not a positive price (" + text + ")";
    }
    return metal + " quote %s: " + move_text(reference.usd, usd) + " from " +
           (reference.daily_close ? "yesterday's close" : "the last price");
}

std::string filled(const std::string& pattern, const char* verdict)
{
    const auto at = pattern.find("%s");
    return pattern.substr(0, at) + verdict + pattern.substr(at + 2);
}

}  // namespace

std::string move_text(double from, double to)
{
    char text[32];
    std::snprintf(text, sizeof text, "%+.1f %%", (to / from - 1.0) * 100.0);
    return text;
}

std::optional<QuoteReference> QuoteGuard::reference_locked(size_t metal, std::optional<double> daily_close) const
{
    if (daily_close && is_price(*daily_close))
        return QuoteReference{*daily_close, true};
    if (metals_.at(metal).believed)
        return QuoteReference{*metals_[metal].believed, false};
    return std::nullopt;
}

std::optional<QuoteReference> QuoteGuard::reference(size_t metal, std::optional<double> daily_close) const
{
    const std::lock_guard lock(mutex_);
    return reference_locked(metal, daily_close);
}

bool QuoteGuard::suspicious_locked(size_t metal, double usd, std::optional<double> daily_close) const
{
    if (!is_price(usd))
        return true;
    // Nothing to measure a first quote by: it waits for a second opinion.
    const auto reference = reference_locked(metal, daily_close);
    return !reference || !within(usd, reference->usd, kSuspiciousMove);
}

bool QuoteGuard::suspicious(size_t metal, double usd, std::optional<double> daily_close) const
{
    const std::lock_guard lock(mutex_);
    return suspicious_locked(metal, usd, daily_close);
}

QuoteJudgement QuoteGuard::judge(size_t metal, double usd, std::optional<double> daily_close,
                                 std::optional<double> second, bool fresh)
{
    const std::lock_guard lock(mutex_);
    Metal& state = metals_.at(metal);
    QuoteJudgement judgement;
    if (!suspicious_locked(metal, usd, daily_close)) {
        state.believed = usd;
        state.held.reset();
        state.repeats = 0;
        judgement.usd = usd;
        return judgement;
    }
    const std::optional<QuoteReference> measure = reference_locked(metal, daily_close);
    const QuoteReference reference = measure.value_or(QuoteReference{usd, false});
    const std::string pattern = measure || !is_price(usd)
                                    ? what_moved(kMetalNames.at(metal), usd, reference)
                                    : std::string(kMetalNames.at(metal)) + " quote %s: a first price";
    // A first quote is believed when the next cycle brings it again.
    const int repeats_to_believe = measure ? kRepeatsToBelieve : 2;
    // What stands while the quote is not believed: the last believed price,
    // else the close it was measured against.
    const std::optional<double> standing =
        state.believed ? state.believed
                       : (reference_locked(metal, daily_close) ? std::optional<double>(reference.usd) : std::nullopt);

    // Believed after all: by a second source or by repetition.
    const auto confirm = [&] {
        ++confirmed_;
        state.believed = usd;
        state.held.reset();
        state.repeats = 0;
        judgement.verdict = QuoteVerdict::confirmed;
        judgement.usd = usd;
        return judgement;
    };
    if (second && is_price(*second) && is_price(usd) && within(usd, *second, kConfirmingMove))
        return confirm();
    ++held_;  // each cycle a quote is not believed
    if (second && is_price(*second)) {
        // Disagreed with: the quote is never believed by repetition.
        state.held.reset();
        state.repeats = 0;
        judgement.verdict = QuoteVerdict::refused;
        judgement.note = filled(pattern, "refused") + ", the second source disagrees";
        if (!suspicious_locked(metal, *second, daily_close)) {
            state.believed = *second;
            judgement.usd = *second;
            judgement.second_used = true;
        } else {
            judgement.usd = standing;
        }
        return judgement;
    }
    if (is_price(usd) && fresh) {
        state.repeats = state.held && within(usd, *state.held, kConfirmingMove) ? state.repeats + 1 : 1;
        state.held = usd;
        if (state.repeats >= repeats_to_believe) {
            --held_;  // not held this cycle after all
            return confirm();
        }
    }
    judgement.verdict = QuoteVerdict::held;
    judgement.first = !measure;
    judgement.note = filled(pattern, "held") + (measure ? ", waiting for a second source"
                                                         : ", waiting for a second source or the next cycle");
    judgement.usd = standing;
    return judgement;
}

int QuoteGuard::held_count() const
{
    const std::lock_guard lock(mutex_);
    return held_;
}

int QuoteGuard::confirmed_count() const
{
    const std::lock_guard lock(mutex_);
    return confirmed_;
}

}  // namespace velmora
