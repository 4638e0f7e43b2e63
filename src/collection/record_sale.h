// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <optional>

#include "collection/command.h"

namespace velmora {

// A sale appended to the sales, and the holding's pieces taken down by those
// sold; a holding sold whole leaves the holdings, which are renumbered. The
// sale keeps the holding as it was, its attachments with it. The sale goes
// at the end of the sales, or at sale_place (an edited sale keeps its place).
//
// The dealer fee the sale takes from the holding: its share by the pieces
// (a new sale), or the share the sale's record says it took (a sale edited
// again, whose pieces went back with that share): the holding's fee is then
// not recomputed from its present state, so the fees add up whatever was
// edited since. A holding sold whole gives all its fee, and a sale never
// takes more than the holding has; the sale's record says what it took.
enum class FeeTaken { ByPieces, SalesShare };
class RecordSale final : public Command {
public:
    RecordSale(std::string name, size_t index, JsonValue sale, std::optional<size_t> sale_place = std::nullopt,
               FeeTaken fee_taken = FeeTaken::ByPieces);
    void apply(DataLists& lists) override;
    void revert(DataLists& lists) override;
    Change touches() const override { return {true, false, true}; }
    std::optional<RowSpan> rows_changed(bool reverted) const override
    {
        if (!sold_whole_)
            return RowSpan{index_, 1, 1};
        return reverted ? RowSpan{index_, 0, 1} : RowSpan{index_, 1, 0};
    }
    void each_record(const std::function<void(const JsonValue&)>& visit) const override
    {
        visit(before_);
        visit(sale_);
    }

private:
    size_t index_;
    JsonValue sale_;
    std::optional<size_t> sale_place_;
    FeeTaken fee_taken_;
    JsonValue sale_as_given_;
    JsonValue before_;
    bool sold_whole_ = false;
    IdSnapshot ids_;
};

}  // namespace velmora
