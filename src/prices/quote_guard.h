// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <array>
#include <mutex>
#include <optional>
#include <string>

namespace velmora {

// A live quote this far from its reference is not believed at once.
inline constexpr double kSuspiciousMove = 0.12;
// A second source within this of a suspicious quote confirms it.
inline constexpr double kConfirmingMove = 0.02;
// A suspicious quote seen on this many cycles in a row, each within
// kConfirmingMove of the first of them, is believed when no second source
// can be asked.
inline constexpr int kRepeatsToBelieve = 3;

// What a quote is measured against: the newest daily close, or else the
// first price this run believed by a second opinion (never the last price
// believed, which a quote walking a step at a time would carry along). A
// first quote with neither is believed only once a second source confirms
// it, or the next cycle brings it again.
struct QuoteReference {
    double usd = 0;
    bool daily_close = false;
};

enum class QuoteVerdict {
    accepted,   // plausible
    confirmed,  // suspicious, but a second source or three cycles agree
    held,       // suspicious, nothing to judge it by yet: the standing price stays
    refused,    // suspicious and the second source disagrees
};

struct QuoteJudgement {
    QuoteVerdict verdict = QuoteVerdict::accepted;
    std::optional<double> usd;  // the price to use; none: no price at all
    bool second_used = false;   // the second source's price stands in for the quote
    std::string note;           // for a held or refused quote: "Gold quote held: +23.4 % from ..."
    bool first = false;         // a first quote held, with nothing to compare it with yet
};

// Judges every live metal quote against the newest daily close or the first
// confirmed price; a quote or close outside the metal's range is never
// believed nor measured by. Shared by every price worker, hence the lock; it lives as
// long as the application.
class QuoteGuard {
public:
    // What a quote of this metal is measured against now.
    std::optional<QuoteReference> reference(size_t metal, std::optional<double> daily_close) const;
    // What stands while no quote is believed: the last price believed, else
    // the close.
    std::optional<double> standing(size_t metal, std::optional<double> daily_close) const;
    // Whether the quote needs a second source before it is believed.
    bool suspicious(size_t metal, double usd, std::optional<double> daily_close) const;
    // second: the other source's price, when it answered. fresh: false for
    // an answer kept from an earlier cycle, which confirms nothing by coming again.
    QuoteJudgement judge(size_t metal, double usd, std::optional<double> daily_close, std::optional<double> second,
                         bool fresh = true);

    int held_count() const;
    int confirmed_count() const;

private:
    struct Metal {
        std::optional<double> anchor;    // the first price believed by a second opinion
        std::optional<double> believed;  // the last price used
        std::optional<double> held;      // the first of the alike quotes held on the last cycles
        int repeats = 0;
    };
    std::optional<QuoteReference> reference_locked(size_t metal, std::optional<double> daily_close) const;
    bool suspicious_locked(size_t metal, double usd, std::optional<double> daily_close) const;
    std::optional<double> standing_locked(size_t metal, std::optional<double> daily_close) const;

    mutable std::mutex mutex_;
    std::array<Metal, 5> metals_;
    int held_ = 0;
    int confirmed_ = 0;
};

// "+23.4 %" of a move from one price to another.
std::string move_text(double from, double to);

}  // namespace velmora
