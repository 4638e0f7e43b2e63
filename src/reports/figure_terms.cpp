// SPDX-License-Identifier: GPL-3.0-or-later
#include "reports/figure_terms.h"

#include "ledger/holding_figures.h"
#include "present/history_table.h"
#include "prices/valuation.h"
#include "reports/valuation_contents.h"

namespace velmora {
namespace {

std::string approx(bool estimated) { return estimated ? "≈" : ""; }

}  // namespace

std::vector<std::string> figures_and_terms(const HistoryInputs& in, const LiveBasis& live)
{
    // The Portfolio tab's figures, and the report's market and insured value.
    double live_value = 0, cost_today = 0, market = 0, insured = 0;
    size_t with_market = 0;
    const bool same_rule = in.rule == MarketRule::collectibles_only;
    for (const JsonValue& item : in.items) {
        // Valued without in.rule, because the insured value below compares melt with market value
        // whatever rule the screen uses.
        const ItemValuation melt = value_item(item, in.live, in.currency, in.rates);
        // Under collectibles_only the first valuation is reused instead of being worked out again.
        const ItemValuation shown = same_rule ? melt : value_item(item, in.live, in.currency, in.rates, in.rule);
        live_value += shown.value;
        cost_today += shown.cost;
        const std::optional<double> given = market_value(item, melt.quantity, in.currency, in.rates);
        market += given.value_or(0.0);
        // Counted apart from the sum, so a total of 0 with no market values given can be told from
        // values that are really 0.
        with_market += given ? 1 : 0;
        insured += insured_value(melt, given);
    }
    const HistoryFigures figures = history_figures(in);
    const HoldingsTotal held = total_of(figures.holdings);
    const RealisedTotal realised = realised_total(figures.sales);

    const std::optional<std::string> close_day = in.archive.newest_day();
    // The sources are named only when there is a time to go with them.
    const std::string prices = live.time.empty() ? "the newest recorded prices"
                                                 : "prices of " + live.time +
                                                       (live.sources.empty() ? "" : " from the " + live.sources);
    const std::vector<std::pair<std::string, std::string>> rows = {
        {"Value at live prices: " + in.money.amount(live_value), "Portfolio tab; " + prices},
        {"Value at the newest daily close: " + in.money.amount(held.value),
         "History tab; " + (close_day ? "the close of " + *close_day : "no daily close yet: live prices")},
        {"Cost as paid: " + approx(held.estimated) + in.money.amount(held.cost),
         "History tab and valuation report; each purchase day's exchange rate, dealer fees included" +
             std::string(held.estimated ? ", ≈ where today's rate stands in" : "")},
        {"Cost at today's rates: " + in.money.amount(cost_today),
         "Portfolio tab; price times pieces at today's exchange rates, no dealer fees"},
        {"Realised gains: " + approx(realised.estimated) + in.money.signed_amount(realised.gain),
         "History tab; " + std::to_string(figures.sales.size()) + (figures.sales.size() == 1 ? " sale" : " sales") +
             " counted"},
        {"Market value: " + in.money.amount(market),
         "valuation report; given for " + std::to_string(with_market) + " of " + std::to_string(in.items.size()) +
             " holdings"},
        {"Insured value: " + in.money.amount(insured),
         "valuation report; the higher of melt and market value, else the cost"},
    };
    // A heading, then one indented line for each row, with the terms in brackets after the figure.
    std::vector<std::string> lines{"Figures and their terms:"};
    for (const auto& [figure, terms] : rows)
        lines.push_back("  " + figure + " (" + terms + ")");
    return lines;
}

}  // namespace velmora
