// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <optional>

#include "collection/command.h"

namespace velmora {

// A sale appended to the sales, and the holding's pieces taken down by those
// sold; a holding sold whole leaves the holdings, which are renumbered. The
// sale keeps the holding as it was, its attachments with it. The sale goes
// at the end of the sales, or at sale_place (an edited sale keeps its place).
class RecordSale final : public Command {
public:
    RecordSale(std::string name, size_t index, JsonValue sale, std::optional<size_t> sale_place = std::nullopt);
    void apply(DataLists& lists) override;
    void revert(DataLists& lists) override;
    Change touches() const override { return {true, false, true}; }
    void each_record(const std::function<void(const JsonValue&)>& visit) const override
    {
        visit(before_);
        visit(sale_);
    }

private:
    size_t index_;
    JsonValue sale_;
    std::optional<size_t> sale_place_;
    JsonValue before_;
    bool sold_whole_ = false;
    IdSnapshot ids_;
};

}  // namespace velmora
