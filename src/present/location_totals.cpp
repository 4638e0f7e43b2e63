// SPDX-License-Identifier: GPL-3.0-or-later
#include "present/location_totals.h"

#include <algorithm>

#include "ledger/holding_cost.h"
#include "prices/currency.h"
#include "records/location_record.h"

namespace velmora {

// Sorts every holding into the location it names and sums pieces, metal, values and cost there in
// the display currency. It first makes a total per location with its converted limit, then adds
// the holdings, and only then compares the insured sums with the limits. The resulting order
// matters, since shown_location_name numbers masked locations by their index, for the table and
// for the warning lines alike.
std::vector<LocationTotal> location_totals(const LocationInputs& in)
{
    std::vector<LocationTotal> totals;
    for (const JsonValue& location : in.locations) {
        LocationTotal total;
        total.id = own_location_id(location);
        // Holdings are matched by ID, so a location without one could never receive any.
        if (!total.id)
            continue;
        const JsonValue* name = location.find("name");
        total.name = name && name->is_text() ? std::string(name->as_text()) : std::string();
        const JsonValue* limit = location.find("insured_limit");
        const JsonValue* currency = location.find("insured_currency");
        if (limit && limit->is_number()) {
            // A limit with no currency text is taken to be in the display currency already.
            const std::string from = currency && currency->is_text() ? std::string(currency->as_text()) : in.currency;
            total.limit = convert_currency(in.rates, Number::of_real(limit->as_double()), from, in.currency).as_double();
        }
        totals.push_back(std::move(total));
    }
    LocationTotal nowhere;
    nowhere.name = "No location";
    bool any_nowhere = false;
    for (const JsonValue& item : in.items) {
        const std::optional<std::int64_t> at = location_id_of(item);
        auto found = std::find_if(totals.begin(), totals.end(), [&at](const LocationTotal& t) { return at && t.id == at; });
        // A holding without a location, or with an ID that is not listed, goes to nowhere. The
        // pointer into totals stays valid because the vector does not grow inside this loop.
        LocationTotal* total = found != totals.end() ? &*found : &nowhere;
        any_nowhere = any_nowhere || total == &nowhere;
        const ItemValuation v = value_item(item, in.prices, in.currency, in.rates);
        const std::optional<double> market = market_value(item, v.quantity, in.currency, in.rates);
        total->pieces += v.quantity.as_double();
        // Other holdings still add to pieces, insured value and cost, but not to melt or fine
        // weight.
        if (v.metal && v.complete) {
            total->melt += v.value;
            total->fine_grams[static_cast<size_t>(*v.metal)] += v.pure_grams;
        }
        total->market += market.value_or(0.0);
        total->insured += insured_value(v, market);
        const DatedAmount paid = purchase_cost(item, 1.0, in.archive, in.currency, in.rates);
        total->cost += paid.amount;
        total->cost_estimated = total->cost_estimated || paid.estimated;
    }
    // This total goes last and has no ID, so masking leaves its name readable.
    if (any_nowhere)
        totals.push_back(std::move(nowhere));
    for (LocationTotal& total : totals) {
        // Reaching the limit exactly is not over it: 10000 insured against 10000 sets nothing,
        // 11200 sets 1200.
        if (total.limit && total.insured > *total.limit)
            total.over_by = total.insured - *total.limit;
    }
    return totals;
}

std::string shown_location_name(const LocationTotal& total, size_t place, bool mask_names)
{
    return mask_names && total.id ? "Location " + std::to_string(place + 1) : total.name;
}

std::vector<std::string> over_limit_lines(const std::vector<LocationTotal>& totals,
                                          const std::function<std::string(double)>& money, bool mask_names)
{
    std::vector<std::string> lines;
    for (size_t place = 0; place < totals.size(); ++place) {
        const LocationTotal& total = totals[place];
        if (total.over_by)
            lines.push_back("⚠ " + shown_location_name(total, place, mask_names) + " over the limit by " +
                            money(*total.over_by));
    }
    return lines;
}

}  // namespace velmora
