// SPDX-License-Identifier: GPL-3.0-or-later
#include "collection/disposal_commands.h"

#include <algorithm>
#include <numeric>

#include "collection/record_sale.h"

namespace velmora {

// Joins several commands into one that is applied and undone as a whole, and builds a disposal of
// several sales that way. The sales are recorded from the highest holding index down, then a last
// step puts their records in the caller's order. Undoing runs the steps backwards, so each one
// meets the lists as its own apply left them.
Steps::Steps(std::string name, std::vector<std::unique_ptr<Command>> steps)
    : Command(std::move(name)), steps_(std::move(steps))
{
}

void Steps::apply(DataLists& lists)
{
    for (const std::unique_ptr<Command>& step : steps_)
        step->apply(lists);
}

void Steps::revert(DataLists& lists)
{
    for (auto step = steps_.rbegin(); step != steps_.rend(); ++step)
        (*step)->revert(lists);
}

// Only the four flags are merged: item_rows stays unset, even if a step filled its own.
Change Steps::touches() const
{
    Change all;
    for (const std::unique_ptr<Command>& step : steps_) {
        const Change one = step->touches();
        all.items = all.items || one.items;
        all.custom_items = all.custom_items || one.custom_items;
        all.sales = all.sales || one.sales;
        all.locations = all.locations || one.locations;
    }
    return all;
}

void Steps::settle(const DataLists& lists, const DataPaths& paths, const std::set<std::string>& named_by_history)
{
    for (const std::unique_ptr<Command>& step : steps_)
        step->settle(lists, paths, named_by_history);
}

void Steps::each_record(const std::function<void(const JsonValue&)>& visit) const
{
    for (const std::unique_ptr<Command>& step : steps_)
        step->each_record(visit);
}

// Needs at least order_.size() sales in the list; those before the tail stay put.
void OrderLastSales::apply(DataLists& lists)
{
    const size_t first = lists.sales.size() - order_.size();
    std::vector<JsonValue> tail(std::make_move_iterator(lists.sales.begin() + static_cast<std::ptrdiff_t>(first)),
                                std::make_move_iterator(lists.sales.end()));
    // Each tail record is moved out once, so order_ must name every place exactly once.
    for (size_t k = 0; k < order_.size(); ++k)
        lists.sales[first + k] = std::move(tail[order_[k]]);
}

void OrderLastSales::revert(DataLists& lists)
{
    const size_t first = lists.sales.size() - order_.size();
    std::vector<JsonValue> tail(std::make_move_iterator(lists.sales.begin() + static_cast<std::ptrdiff_t>(first)),
                                std::make_move_iterator(lists.sales.end()));
    // The inverse of apply: order 2, 0, 1 turns tail a, b, c into c, a, b, and this gives back a,
    // b, c.
    for (size_t k = 0; k < order_.size(); ++k)
        lists.sales[first + order_[k]] = std::move(tail[k]);
}

std::unique_ptr<Command> record_disposal_command(std::string name, std::vector<std::pair<size_t, JsonValue>> sales)
{
    // Taken from the last holding first: one sold whole then shifts none of the others.
    std::vector<size_t> taking(sales.size());
    std::iota(taking.begin(), taking.end(), size_t{0});
    // Stable, so sales of the same holding keep their given order.
    std::stable_sort(taking.begin(), taking.end(), [&](size_t a, size_t b) { return sales[a].first > sales[b].first; });
    std::vector<std::unique_ptr<Command>> steps;
    for (size_t k : taking)
        steps.push_back(std::make_unique<RecordSale>(name, sales[k].first, std::move(sales[k].second)));
    // The sales stand in the order given: the one taken at place p is sale taking[p].
    std::vector<size_t> order(taking.size());
    // Inverts taking: holdings 2, 5, 3 give taking 1, 2, 0 and so order 2, 0, 1.
    for (size_t p = 0; p < taking.size(); ++p)
        order[taking[p]] = p;
    steps.push_back(std::make_unique<OrderLastSales>(std::move(order)));
    return std::make_unique<Steps>(std::move(name), std::move(steps));
}

}  // namespace velmora
