// SPDX-License-Identifier: GPL-3.0-or-later
#include "ledger/holding_figures.h"

#include <cmath>

#include "ledger/rate_basis.h"
#include "ledger/worth_by_day.h"
#include "prices/valuation.h"
#include "records/record_fields.h"

namespace velmora {

// Values the collection as of now and sets what was paid beside it. valued_now settles one set of
// prices and rates; holding_figures values the records with that set and takes their cost from
// purchase_cost, and total_of adds up the results. Passing the same ValuedNow throughout keeps a
// cost that falls back to current rates on the same table as the values.
ValuedNow valued_now(const DailyArchive& archive, const MetalPrices& live, const std::string& display_currency,
                     const RateBasis& basis)
{
    const RateBasis newest = newer_rates(basis, archive);
    // Live prices came at the basis's rates: turned back into US dollars and
    // out again at the newest, a metal the archive lacks agrees too.
    MetalPrices live_now = live;
    for (Number& price : live_now.prices)
        price = convert_currency(newest.rates, convert_currency(basis.rates, price, display_currency, "USD"), "USD",
                                 display_currency);
    return {newest_prices(archive, live_now, display_currency, newest.rates), newest.rates};
}

std::vector<HoldingFigures> holding_figures(const RecordList& items, const DailyArchive& archive,
                                            const ValuedNow& now, const std::string& display_currency, MarketRule rule)
{
    std::vector<HoldingFigures> figures;
    figures.reserve(items.size());
    for (const JsonValue& item : items) {
        if (!item.is_object() || !item.find(fields::id) || !item.find(fields::name))
            continue;
        const ItemValuation v = value_item(item, now.prices, display_currency, now.rates, rule);
        if (!v.complete)
            continue;
        HoldingFigures f;
        // A pointer into items, not a copy: the figures hold good only while that list is neither
        // changed nor destroyed.
        f.item = &item;
        f.metal = v.at_market ? metal_of(item.find(fields::metal_type)) : v.metal;
        f.at_market = v.at_market;
        f.pure_grams = v.pure_grams;
        f.cost = purchase_cost(item, 1.0, archive, display_currency, now.rates);
        f.value = v.value;
        // One infinite or NaN figure would spoil a whole sum, so the holding stays listed but is
        // flagged, and total_of passes over it.
        f.finite = std::isfinite(f.cost.amount) && std::isfinite(v.value) && std::isfinite(v.pure_grams);
        if (f.finite)
            f.bought = paid_and_melt(item, archive);
        figures.push_back(std::move(f));
    }
    return figures;
}

HoldingsTotal total_of(const std::vector<HoldingFigures>& holdings)
{
    HoldingsTotal total;
    for (const HoldingFigures& f : holdings)
        if (f.finite) {
            total.value += f.value;
            total.cost += f.cost.amount;
            // A single estimated cost marks the total as estimated, but not when its holding is
            // left out of the sums.
            total.estimated = total.estimated || f.cost.estimated;
        }
    return total;
}

}  // namespace velmora
