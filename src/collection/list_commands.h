// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "collection/command.h"

namespace velmora {

// The list a command works on: the holdings (whose ids are kept 1..n) or the
// custom items.
enum class ListOf { Items, CustomItems, Locations };

// Records added at the end: Add, Duplicate, Import, Sample Data.
class AppendRecords final : public Command {
public:
    AppendRecords(std::string name, ListOf list, RecordList records);
    void apply(DataLists& lists) override;
    void revert(DataLists& lists) override;
    Change touches() const override;
    std::optional<RowSpan> rows_changed(bool reverted) const override;
    void each_record(const std::function<void(const JsonValue&)>& visit) const override;

private:
    ListOf list_;
    RecordList records_;  // while not applied
    size_t count_ = 0;
    size_t first_ = 0;  // where they went
};

// One record taken out, the holdings renumbered. A holding's attachment
// files stay until the delete can no longer be undone, and for good while
// another record (a sale of part of it) names them.
class RemoveRecord final : public Command {
public:
    RemoveRecord(std::string name, ListOf list, size_t index);
    void apply(DataLists& lists) override;
    void revert(DataLists& lists) override;
    Change touches() const override;
    std::optional<RowSpan> rows_changed(bool reverted) const override;
    void settle(const DataLists& lists, const DataPaths& paths, const std::set<std::string>& named_by_history) override;
    void each_record(const std::function<void(const JsonValue&)>& visit) const override;

private:
    ListOf list_;
    size_t index_;
    JsonValue removed_;
    IdSnapshot ids_;
};

// A holding moved to another place, the holdings renumbered.
class MoveItem final : public Command {
public:
    MoveItem(size_t from, size_t to);
    void apply(DataLists& lists) override;
    void revert(DataLists& lists) override;
    // The rows between the two places, both included, changed places.
    std::optional<RowSpan> rows_changed(bool reverted) const override;
    Change touches() const override { return {true, false}; }

private:
    size_t from_;
    size_t to_;
    IdSnapshot ids_;
};

// One record replaced by its edited form: Edit, an attachment added or removed.
class ReplaceRecord final : public Command {
public:
    ReplaceRecord(std::string name, ListOf list, size_t index, JsonValue after);
    void apply(DataLists& lists) override;
    void revert(DataLists& lists) override;
    Change touches() const override;
    std::optional<RowSpan> rows_changed(bool reverted) const override;
    void settle(const DataLists& lists, const DataPaths& paths, const std::set<std::string>& named_by_history) override;
    void each_record(const std::function<void(const JsonValue&)>& visit) const override;
    // The attachment keys (with their paths) whose files go once the edit can
    // no longer be undone: a removed attachment stays until then.
    void delete_when_settled(JsonValue attachments) { settle_deletes_ = std::move(attachments); }

private:
    ListOf list_;
    size_t index_;
    JsonValue before_;
    JsonValue after_;
    JsonValue settle_deletes_;
};

// Every custom item removed at once.
class ClearCustomItems final : public Command {
public:
    ClearCustomItems() : Command("Clear Custom Items") {}
    void apply(DataLists& lists) override;
    void revert(DataLists& lists) override;
    Change touches() const override { return {false, true}; }

private:
    RecordList removed_;
};

}  // namespace velmora
