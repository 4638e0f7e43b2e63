// SPDX-License-Identifier: GPL-3.0-or-later
#include "collection/list_commands.h"

#include <algorithm>
#include <iterator>

#include "records/collection_ops.h"

namespace velmora {
namespace {

// Changes one of the record lists and can put it back: records appended, one removed, moved or
// replaced, or the custom items cleared. Each apply stores what its revert needs, so apply must
// run first and revert must find the list as apply left it. Only the holdings are renumbered by
// position and report changed rows; changes that shift them save the ids beforehand and restore
// them once every record is back in its place.
RecordList& list_in(DataLists& lists, ListOf list)
{
    switch (list) {
    case ListOf::Items: return lists.bullion_items;
    case ListOf::CustomItems: return lists.custom_items;
    default: return lists.locations;
    }
}

// The third flag stands for the sales, which none of these lists is.
Change change_of(ListOf list)
{
    return {list == ListOf::Items, list == ListOf::CustomItems, false, list == ListOf::Locations};
}

auto at(RecordList& records, size_t index) { return records.begin() + static_cast<std::ptrdiff_t>(index); }

}  // namespace

AppendRecords::AppendRecords(std::string name, ListOf list, RecordList records)
    : Command(std::move(name)), list_(list), records_(std::move(records))
{
}

// The records move between the command and the list, never copied: an
// import of 100,000 holdings is not held twice.
void AppendRecords::apply(DataLists& lists)
{
    RecordList& records = list_in(lists, list_);
    // Both numbers are read before the insert empties records_ and lengthens the list. Adding 5 to
    // a list of 100 gives a count of 5 and a first row of 100.
    count_ = records_.size();
    first_ = records.size();
    records.insert(records.end(), std::make_move_iterator(records_.begin()), std::make_move_iterator(records_.end()));
    // The moved-from shells are dropped, so each_record visits nothing while the records are in
    // the list.
    records_.clear();
}

void AppendRecords::revert(DataLists& lists)
{
    RecordList& records = list_in(lists, list_);
    // The smaller of the two sizes keeps the start inside the list if it is shorter than the
    // count.
    const auto first = at(records, records.size() - std::min(records.size(), count_));
    // The records are taken back before the erase destroys them, ready for another apply.
    records_.assign(std::make_move_iterator(first), std::make_move_iterator(records.end()));
    records.erase(first, records.end());
}

Change AppendRecords::touches() const { return change_of(list_); }

std::optional<RowSpan> AppendRecords::rows_changed(bool reverted) const
{
    if (list_ != ListOf::Items)
        return std::nullopt;
    // A span is the first row, the rows gone and the rows come: 5 added at 100 is {100, 0, 5}, and
    // undone {100, 5, 0}.
    return reverted ? RowSpan{first_, count_, 0} : RowSpan{first_, 0, count_};
}

void AppendRecords::each_record(const std::function<void(const JsonValue&)>& visit) const
{
    for (const JsonValue& record : records_)
        visit(record);
}

RemoveRecord::RemoveRecord(std::string name, ListOf list, size_t index)
    : Command(std::move(name)), list_(list), index_(index)
{
}

void RemoveRecord::apply(DataLists& lists)
{
    RecordList& records = list_in(lists, list_);
    // Taken before the erase, as renumbering overwrites the ids that revert has to bring back.
    ids_ = IdSnapshot::of(records);
    removed_ = std::move(records[index_]);
    records.erase(at(records, index_));
    // Location ids are what holdings refer to, so that list must not be renumbered.
    if (list_ == ListOf::Items)
        renumber_items(records);
}

void RemoveRecord::revert(DataLists& lists)
{
    RecordList& records = list_in(lists, list_);
    // Copied, not moved, so each_record still has the record after an undo.
    records.insert(at(records, index_), removed_);
    if (list_ == ListOf::Items)
        ids_.restore(records);
}

Change RemoveRecord::touches() const { return change_of(list_); }

std::optional<RowSpan> RemoveRecord::rows_changed(bool reverted) const
{
    if (list_ != ListOf::Items)
        return std::nullopt;
    return reverted ? RowSpan{index_, 0, 1} : RowSpan{index_, 1, 0};
}

void RemoveRecord::settle(const DataLists& lists, const DataPaths& paths, const std::set<std::string>& named_by_history)
{
    if (list_ == ListOf::Items)
        delete_attachment_files(removed_, paths, &lists, &named_by_history);
}

void RemoveRecord::each_record(const std::function<void(const JsonValue&)>& visit) const { visit(removed_); }

MoveItem::MoveItem(size_t from, size_t to) : Command("Reorder"), from_(from), to_(to) {}

void MoveItem::apply(DataLists& lists)
{
    ids_ = IdSnapshot::of(lists.bullion_items);
    move_item(lists.bullion_items, from_, to_);
}

void MoveItem::revert(DataLists& lists)
{
    move_item(lists.bullion_items, to_, from_);
    ids_.restore(lists.bullion_items);
}

std::optional<RowSpan> MoveItem::rows_changed(bool) const
{
    // The smaller place is subtracted from the larger because size_t cannot go below zero. A move
    // from 7 to 3 covers 5 rows starting at 3, whichever way it is read.
    const size_t span = (from_ > to_ ? from_ - to_ : to_ - from_) + 1;
    return RowSpan{std::min(from_, to_), span, span};
}

ReplaceRecord::ReplaceRecord(std::string name, ListOf list, size_t index, JsonValue after)
    : Command(std::move(name)), list_(list), index_(index), after_(std::move(after))
{
}

void ReplaceRecord::apply(DataLists& lists)
{
    RecordList& records = list_in(lists, list_);
    before_ = records[index_];
    // The edited form is copied, so it is still there when the change is applied again.
    records[index_] = after_;
}

void ReplaceRecord::revert(DataLists& lists) { list_in(lists, list_)[index_] = before_; }

Change ReplaceRecord::touches() const { return change_of(list_); }

std::optional<RowSpan> ReplaceRecord::rows_changed(bool) const
{
    if (list_ != ListOf::Items)
        return std::nullopt;
    return RowSpan{index_, 1, 1};
}

void ReplaceRecord::settle(const DataLists& lists, const DataPaths& paths, const std::set<std::string>& named_by_history)
{
    // Nothing is deleted unless delete_when_settled handed over an object.
    if (settle_deletes_.is_object())
        delete_attachment_files(settle_deletes_, paths, &lists, &named_by_history);
}

void ReplaceRecord::each_record(const std::function<void(const JsonValue&)>& visit) const
{
    // Both forms count, since undo can bring back the one and redo the other.
    visit(before_);
    visit(after_);
}

void ClearCustomItems::apply(DataLists& lists)
{
    removed_ = std::move(lists.custom_items);
    // A moved-from list is valid but not promised to be empty, hence the clear.
    lists.custom_items.clear();
}

void ClearCustomItems::revert(DataLists& lists)
{
    lists.custom_items = std::move(removed_);
    removed_.clear();
}

}  // namespace velmora
