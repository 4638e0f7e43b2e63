// SPDX-License-Identifier: GPL-3.0-or-later
#include "prices/quote_guard.h"

#include <cmath>
#include <cstdio>

#include "prices/metal_prices.h"
#include "prices/price_bounds.h"

namespace velmora {
namespace {

// Judges each quote against a reference price and remembers per metal what it last believed, a
// fixed anchor and the current run of held quotes. A quote near its reference is believed at once;
// another needs an agreeing second source or enough repetitions, and until then the standing price
// is offered in its place. Only judge changes this state. The public methods take the mutex and
// the _locked ones expect it held, so code holding it must call the _locked ones.
bool is_price(double usd) { return std::isfinite(usd) && usd > 0; }

// The move is relative to the reference, so order matters: 125 against 100 is 0.25, 100 against
// 125 is 0.20. The reference must not be zero; those passed here have met a metal's range, whose
// lower bound is positive.
bool within(double usd, double reference, double move) { return std::fabs(usd / reference - 1.0) <= move; }

// Returns a pattern with "%s" where the verdict goes, since judge decides between held and refused
// later. An unusable or out-of-range price returns before the reference is read.
std::string what_moved(size_t metal, double usd, const QuoteReference& reference)
{
    const std::string name = kMetalNames.at(metal);
    if (!is_price(usd)) {
        char text[64];
        std::snprintf(text, sizeof text, "%.2f", usd);
        return name + " quote " + "%s: not a positive price (" + text + ")";
    }
    if (!metal_price_in_range(metal, usd))
        return name + " quote %s: " + metal_out_of_range_text(metal, usd);
    return name + " quote %s: " + move_text(reference.usd, usd) + " from " +
           (reference.daily_close ? "yesterday's close" : "the first confirmed price");
}

// Replaces by search, not by printf, so the percent sign in "+23.4 %" does no harm. The pattern
// must contain "%s".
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

// A daily close within range wins over the anchor; one outside is ignored as if absent.
std::optional<QuoteReference> QuoteGuard::reference_locked(size_t metal, std::optional<double> daily_close) const
{
    if (daily_close && metal_price_in_range(metal, *daily_close))
        return QuoteReference{*daily_close, true};
    if (metals_.at(metal).anchor)
        return QuoteReference{*metals_[metal].anchor, false};
    return std::nullopt;
}

std::optional<QuoteReference> QuoteGuard::reference(size_t metal, std::optional<double> daily_close) const
{
    const std::lock_guard lock(mutex_);
    return reference_locked(metal, daily_close);
}

// The believed price follows each accepted quote, while the reference stays at the close or
// anchor. Small steps therefore cannot shift what later quotes are measured by.
std::optional<double> QuoteGuard::standing_locked(size_t metal, std::optional<double> daily_close) const
{
    if (metals_.at(metal).believed)
        return metals_[metal].believed;
    if (const auto reference = reference_locked(metal, daily_close))
        return reference->usd;
    return std::nullopt;
}

std::optional<double> QuoteGuard::standing(size_t metal, std::optional<double> daily_close) const
{
    const std::lock_guard lock(mutex_);
    return standing_locked(metal, daily_close);
}

bool QuoteGuard::suspicious_locked(size_t metal, double usd, std::optional<double> daily_close) const
{
    if (!metal_price_in_range(metal, usd))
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
    const bool plausible = metal_price_in_range(metal, usd);
    // An answer out of range is no opinion.
    const double opinion = second.value_or(0);
    // Zero lies below every metal's range, so a missing second price counts as no opinion.
    const bool has_opinion = metal_price_in_range(metal, opinion);
    if (!suspicious_locked(metal, usd, daily_close)) {
        state.believed = usd;
        if (!state.anchor)
            state.anchor = usd;
        state.held.reset();
        state.repeats = 0;
        judgement.usd = usd;
        return judgement;
    }
    const std::optional<QuoteReference> measure = reference_locked(metal, daily_close);
    const std::string pattern = measure || !plausible
                                    ? what_moved(metal, usd, measure.value_or(QuoteReference{usd, false}))
                                    : std::string(kMetalNames.at(metal)) + " quote %s: a first price";
    // A first quote is believed when the next cycle brings it again.
    const int repeats_to_believe = measure ? kRepeatsToBelieve : 2;
    const std::optional<double> standing = standing_locked(metal, daily_close);

    // Believed after all: by a second source or by repetition.
    const auto confirm = [&] {
        ++confirmed_;
        state.believed = usd;
        if (!state.anchor)
            state.anchor = usd;
        state.held.reset();
        state.repeats = 0;
        judgement.verdict = QuoteVerdict::confirmed;
        judgement.usd = usd;
        return judgement;
    };
    if (has_opinion && plausible && within(usd, opinion, kConfirmingMove))
        return confirm();
    ++held_;  // each cycle a quote is not believed
    if (has_opinion) {
        // Disagreed with: the quote is never believed by repetition.
        state.held.reset();
        state.repeats = 0;
        judgement.verdict = QuoteVerdict::refused;
        judgement.note = filled(pattern, "refused") + ", the second source disagrees";
        // The second price replaces the quote only if it would pass by itself; otherwise the
        // standing price is given, which may be empty.
        if (!suspicious_locked(metal, opinion, daily_close)) {
            state.believed = opinion;
            judgement.usd = opinion;
            judgement.second_used = true;
        } else {
            judgement.usd = standing;
        }
        return judgement;
    }
    // Implausible quotes and cached answers neither extend a run nor break one.
    if (plausible && fresh) {
        // Alike means near the first of the run, so that no walk is alike.
        if (state.held && within(usd, *state.held, kConfirmingMove)) {
            ++state.repeats;
        } else {
            state.held = usd;
            state.repeats = 1;
        }
        // A first quote sets repeats to 1 and is held; an alike one next cycle makes it 2 and is
        // confirmed.
        if (state.repeats >= repeats_to_believe) {
            --held_;  // not held this cycle after all
            return confirm();
        }
    }
    judgement.verdict = QuoteVerdict::held;
    judgement.first = !measure && plausible;
    judgement.note = filled(pattern, "held") + (measure ? ", waiting for a second source"
                                                         : ", waiting for a second source or the next cycle");
    // Empty when nothing was ever believed and there is no reference; fetch_prices then leaves the
    // metal unpriced.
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
