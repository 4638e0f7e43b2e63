// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <memory>
#include <vector>

#include "collection/command.h"

namespace velmora {

// Several changes as one: applied in order, reverted in the reverse order,
// so that each finds the lists as it left them.
class Steps final : public Command {
public:
    Steps(std::string name, std::vector<std::unique_ptr<Command>> steps);
    void apply(DataLists& lists) override;
    void revert(DataLists& lists) override;
    Change touches() const override;
    void settle(const DataLists& lists, const DataPaths& paths, const std::set<std::string>& named_by_history) override;
    void each_record(const std::function<void(const JsonValue&)>& visit) const override;

private:
    std::vector<std::unique_ptr<Command>> steps_;
};

// The last sales put in the order given: order[k] is the place, among the
// last order.size() sales, of the one that is to stand k-th.
class OrderLastSales final : public Command {
public:
    explicit OrderLastSales(std::vector<size_t> order) : Command("Order sales"), order_(std::move(order)) {}
    void apply(DataLists& lists) override;
    void revert(DataLists& lists) override;
    Change touches() const override { return {false, false, true}; }

private:
    std::vector<size_t> order_;
};

// A sale of a product across its holdings, as one change: sales[k] sells
// from its holding at index[k]; the sales are recorded in the order given
// (each holding's pieces taken first from the last listed, so that a
// holding sold whole moves none of the others taken).
std::unique_ptr<Command> record_disposal_command(std::string name,
                                                 std::vector<std::pair<size_t, JsonValue>> sales);

}  // namespace velmora
