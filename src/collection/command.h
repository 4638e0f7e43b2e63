// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <functional>
#include <memory>
#include <set>
#include <optional>
#include <string>
#include <vector>

#include "files/data_files.h"

namespace velmora {

// Where a change of the holdings happened: `removed` records at `first` gave
// way to `inserted` ones; every other record is as it was, but for its id.
struct RowSpan {
    size_t first = 0;
    size_t removed = 0;
    size_t inserted = 0;
    bool operator==(const RowSpan&) const = default;
};

// Which lists a change touched, so that listeners redraw only those; for the
// holdings, which rows when the change knows it.
struct Change {
    Change() = default;
    Change(bool items_changed, bool custom_items_changed = false, bool sales_changed = false,
           bool locations_changed = false)
        : items(items_changed), custom_items(custom_items_changed), sales(sales_changed), locations(locations_changed)
    {
    }

    bool items = false;
    bool custom_items = false;
    bool sales = false;
    bool locations = false;
    std::optional<RowSpan> item_rows;
};

// One change of the holdings or the custom items that knows its inverse:
// apply, then revert, leaves the lists as they were, down to each record's
// key order and number kinds.
class Command {
public:
    explicit Command(std::string name) : name_(std::move(name)) {}
    virtual ~Command() = default;
    Command(const Command&) = delete;
    Command& operator=(const Command&) = delete;

    virtual void apply(DataLists& lists) = 0;
    virtual void revert(DataLists& lists) = 0;
    virtual Change touches() const = 0;
    // The holdings' rows that apply (or revert) changed; none when unknown.
    virtual std::optional<RowSpan> rows_changed(bool reverted) const
    {
        (void)reverted;
        return std::nullopt;
    }
    // Called once the change can no longer be undone: what it only put
    // aside (a deleted item's attachment files) goes for good, unless the
    // rest of the undo history still names it.
    virtual void settle(const DataLists&, const DataPaths&, const std::set<std::string>& named_by_history)
    {
        (void)named_by_history;
    }
    // The records it keeps in order to be undone or redone, for the
    // attachment files they name.
    virtual void each_record(const std::function<void(const JsonValue&)>& visit) const { (void)visit; }

    // As the Edit menu names it: "Delete 'Bravo Coin'".
    const std::string& name() const { return name_; }

private:
    std::string name_;
};

// The ids of a list's records, where renumbering 1..n would not give them
// back (a hand-edited file): kept so that an undo restores them exactly.
class IdSnapshot {
public:
    static IdSnapshot of(const RecordList& items);
    void restore(RecordList& items) const;

private:
    bool in_order_ = true;
    std::vector<std::optional<JsonValue>> ids_;  // none: the record had no id
};

}  // namespace velmora
