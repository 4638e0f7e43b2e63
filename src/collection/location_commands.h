// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <optional>

#include "collection/command.h"

namespace velmora {

// A location removed; the holdings it held go to another (or to none), in
// the same change, so the two files land together.
class RemoveLocation final : public Command {
public:
    RemoveLocation(std::string name, size_t index, std::optional<std::int64_t> pieces_go_to);
    void apply(DataLists& lists) override;
    void revert(DataLists& lists) override;
    Change touches() const override { return {true, false, false, true}; }
    void each_record(const std::function<void(const JsonValue&)>& visit) const override;

private:
    size_t index_;
    std::optional<std::int64_t> pieces_go_to_;
    JsonValue removed_;
    std::vector<size_t> moved_;  // the holdings that named it
};

// Holdings added with the locations they name that did not exist yet (an
// import), as one change of both files.
class AddItemsAndLocations final : public Command {
public:
    AddItemsAndLocations(std::string name, RecordList items, RecordList locations);
    void apply(DataLists& lists) override;
    void revert(DataLists& lists) override;
    Change touches() const override { return {true, false, false, true}; }
    std::optional<RowSpan> rows_changed(bool reverted) const override;
    void each_record(const std::function<void(const JsonValue&)>& visit) const override;

private:
    RecordList items_;
    RecordList locations_;
    size_t first_ = 0, count_ = 0, locations_count_ = 0;
};

// Pieces of a holding taken to another location without a sale. All of
// them: the holding names the new place. Some: the holding is split into two
// lines with every key kept, the new one right after it holding the moved
// pieces and their share of the dealer fee (the two shares add up to the fee).
class MovePieces final : public Command {
public:
    MovePieces(std::string name, size_t index, std::int64_t pieces, std::optional<std::int64_t> to);
    void apply(DataLists& lists) override;
    void revert(DataLists& lists) override;
    Change touches() const override { return {true, false}; }
    std::optional<RowSpan> rows_changed(bool reverted) const override;
    void each_record(const std::function<void(const JsonValue&)>& visit) const override;

private:
    size_t index_;
    std::int64_t pieces_;
    std::optional<std::int64_t> to_;
    JsonValue before_;
    bool split_ = false;
    IdSnapshot ids_;
};

}  // namespace velmora
