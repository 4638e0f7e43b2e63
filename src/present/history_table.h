// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "present/history_inputs.h"
#include "present/table_contents.h"

namespace velmora {

inline constexpr std::array<const char*, 8> kHistoryColumns = {
    "Item", "Metal", "Cost", "Value Now", "Gain/Loss", "Premium Paid", "Return", "Market Value"};
// What each column means, one sentence each, for the headings' tooltips.
extern const std::array<const char*, 8> kHistoryColumnTips;

struct HistoryRow {
    enum class Kind { Holding, MetalTotal, CollectionTotal } kind = Kind::Holding;
    std::vector<std::string> cells = std::vector<std::string>(kHistoryColumns.size());
    bool loss = false;  // the gain is below zero
    bool unknown = false;  // the gain is not a number: neither gain nor loss
    std::string cost_note;  // why the cost is marked "≈"
    std::string name_note;  // what is wrong with the stored record, beside its "⚠"
    std::string value_note;  // why the value is not the metal's
};

// Return texts: a simple return for what was owned under a year, else a
// yearly one marked "p.a.".
inline constexpr long kDaysForYearlyReturn = 365;

// The holdings grouped by metal (gold, silver, platinum, palladium, copper,
// then everything valued at its price), each group followed by its total,
// then the collection's total. Cost is what was paid, dealer fee included,
// at the rates of the purchase day ("≈" when the archive has none and
// today's rate stands in); Value Now is at the archive's newest closes and
// the newest rates (valued_now); Gain/Loss is their difference, so gain and
// return share their sign. The premium is what was paid over the melt value
// on the purchase day; a group's premium weighs its holdings by what they
// cost. A group's return counts each holding's cost on the day it was first
// owned against their value today.
std::vector<HistoryRow> history_table(const HistoryInputs& in, const HistoryFigures& figures);
std::vector<HistoryRow> history_table(const HistoryInputs& in);

// The collection's total in one line, shown above the tables so that it is
// always in view: "Collection total: cost $6660.00 | value now $8700.00 |
// gain/loss $+2040.00 | return +26.2% p.a."; once something was sold,
// followed by "| realised $+50.00 | total gain $+2090.00" (the gain/loss of
// what is held and what the sales made). Empty without holdings.
std::string collection_summary(const std::vector<HistoryRow>& rows, const HistoryFigures& figures,
                               const MoneyFormat& money, const std::optional<std::string>& close_day = std::nullopt);

// The summary line's terms, for its tooltip; the Portfolio tab's totals say theirs.
inline constexpr const char* kHistoryTotalsBasis =
    "Cost at each purchase day's exchange rates with dealer fees, value at the newest daily close; the Portfolio "
    "tab counts purchases at today's rates without fees, at the live price. View > Portfolio Summary sets every "
    "total side by side with its terms.";

// The rows as a table to show: totals in bold, the gain coloured, the cost's
// note as its tooltip. The rows' texts move into it.
TableContents holdings_contents(std::vector<HistoryRow> rows);

// One holding's return: what it cost on its first day against its value today.
std::string holding_return_text(const std::string& first_day, double cost, double value, const std::string& today);

// "+5.2%" for a holding owned under a year, "+5.2% p.a." otherwise; "—"
// when it cannot be told. Flows: what was paid (negative) by day, and the value today.
std::string return_text(const std::vector<std::pair<std::string, double>>& paid, double value_today,
                        const std::string& today);

}  // namespace velmora
