// SPDX-License-Identifier: GPL-3.0-or-later
#include "present/history_table.h"

#include <cmath>
#include <map>
#include <optional>

#include "prices/holding_returns.h"
#include "prices/valuation.h"
#include "prices/worth_by_day.h"
#include "store/item_fields.h"
#include "store/number_text.h"

namespace velmora {
namespace {

constexpr const char* kUnknown = "—";
constexpr size_t kOtherGroup = kMetalNames.size();

struct Group {
    size_t holdings = 0;
    double cost = 0.0;
    double value = 0.0;
    PaidAndMelt bought;  // in US dollars, over the holdings with a premium
    std::map<std::string, double> paid_by_day;  // the payments of the holdings with a known first day
    double dated_value = 0.0;                   // today's value of those holdings
};

std::string percent_text(const std::optional<double>& percent)
{
    return percent ? signed_one_decimal(*percent) + "%" : kUnknown;
}

std::string premium_text(const PaidAndMelt& bought)
{
    return percent_text(bought.melt > 0 ? std::optional<double>(bought.premium()) : std::nullopt);
}

std::string return_text(const std::optional<double>& yearly_rate)
{
    return percent_text(yearly_rate ? std::optional<double>(*yearly_rate * 100.0) : std::nullopt);
}

// The purchase price times the quantity in the display currency at the
// rates of a day; at the current rates when the archive lacks one of them.
double cost_on(const JsonValue& item, const ItemValuation& v, const std::string& day, const HistoryTableInputs& in)
{
    const std::string bought_in = purchase_currency_of(item, in.currency);
    ExchangeRates that_day{{"USD", 1.0}};
    for (const std::string& code : {bought_in, in.currency}) {
        const auto rate = rate_on(in.archive, code, day);
        if (!rate)
            return v.cost;
        that_day[code] = *rate;
    }
    return convert_currency(that_day, number_of(item, "purchase_price") * v.quantity, bought_in, in.currency)
        .as_double();
}

HistoryRow money_row(HistoryRow::Kind kind, std::string name, std::string metal, double cost, double value,
                     const std::string& symbol)
{
    HistoryRow row;
    row.kind = kind;
    row.cells[0] = std::move(name);
    row.cells[1] = std::move(metal);
    row.cells[2] = symbol + two_decimal(cost);
    row.cells[3] = symbol + two_decimal(value);
    row.cells[4] = symbol + signed_two_decimal(value - cost);
    row.loss = value - cost < 0;
    row.unknown = std::isnan(value - cost);
    return row;
}

void add_totals(const Group& from, Group& to)
{
    to.cost += from.cost;
    to.value += from.value;
    to.bought.paid += from.bought.paid;
    to.bought.melt += from.bought.melt;
    for (const auto& [day, amount] : from.paid_by_day)
        to.paid_by_day[day] += amount;
    to.dated_value += from.dated_value;
}

HistoryRow total_row(HistoryRow::Kind kind, std::string name, std::string metal, const Group& group,
                     const HistoryTableInputs& in)
{
    HistoryRow row = money_row(kind, std::move(name), std::move(metal), group.cost, group.value, in.symbol);
    row.cells[5] = premium_text(group.bought);
    std::vector<CashFlow> flows(group.paid_by_day.begin(), group.paid_by_day.end());
    flows.emplace_back(in.today, group.dated_value);
    row.cells[6] = return_text(annual_return(flows));
    return row;
}

}  // namespace

std::vector<HistoryRow> history_table(const HistoryTableInputs& in)
{
    std::array<Group, kOtherGroup + 1> groups;
    // The holdings' rows in collection order with their groups; one pass
    // then lays them out group by group.
    std::vector<HistoryRow> holdings;
    std::vector<unsigned char> group_of;
    holdings.reserve(in.items.size());
    group_of.reserve(in.items.size());
    for (const JsonValue& item : in.items) {
        if (!item.is_object() || !item.find("id") || !item.find("name"))
            continue;
        const ItemValuation v = value_item(item, in.prices, in.currency, in.rates);
        if (!v.complete)
            continue;
        const size_t g = v.metal ? static_cast<size_t>(*v.metal) : kOtherGroup;
        Group& group = groups[g];
        HistoryRow row =
            money_row(HistoryRow::Kind::Holding, text_of(item, "name"), text_of(item, "metal_type"), v.cost, v.value, in.symbol);
        if (!std::isfinite(v.cost) || !std::isfinite(v.value)) {
            // A weight of "inf" and the like: shown as it is, left out of every sum.
            row.cells[5] = row.cells[6] = kUnknown;
            ++group.holdings;
            holdings.push_back(std::move(row));
            group_of.push_back(static_cast<unsigned char>(g));
            continue;
        }
        group.cost += v.cost;
        group.value += v.value;

        const PaidAndMelt bought = paid_and_melt(item, in.archive).value_or(PaidAndMelt{});
        group.bought.paid += bought.paid;
        group.bought.melt += bought.melt;
        row.cells[5] = premium_text(bought);

        std::optional<double> rate;
        const std::string first_day = first_owned_day(item);
        if (!first_day.empty() && first_day <= in.today) {
            const double paid_then = cost_on(item, v, first_day, in);
            group.paid_by_day[first_day] -= paid_then;
            group.dated_value += v.value;
            rate = annual_return({{first_day, -paid_then}, {in.today, v.value}});
        }
        row.cells[6] = return_text(rate);
        ++group.holdings;
        holdings.push_back(std::move(row));
        group_of.push_back(static_cast<unsigned char>(g));
    }

    std::vector<HistoryRow> rows;
    rows.reserve(in.items.size() + groups.size() + 1);
    Group collection;
    for (size_t g = 0; g < groups.size(); ++g) {
        const Group& group = groups[g];
        if (group.holdings == 0)
            continue;
        const std::string name = g == kOtherGroup ? "Other" : kMetalNames[g];
        for (size_t h = 0; h < holdings.size(); ++h)
            if (group_of[h] == g)
                rows.push_back(std::move(holdings[h]));
        rows.push_back(total_row(HistoryRow::Kind::MetalTotal, name + " total", name, group, in));
        add_totals(group, collection);
    }
    if (!rows.empty())
        rows.push_back(total_row(HistoryRow::Kind::CollectionTotal, "Collection total", "", collection, in));
    return rows;
}

}  // namespace velmora
