// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <ctime>
#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "collection/command.h"
#include "store/data_files.h"

namespace velmora {

// Told of every change of the holdings or custom items, after it is made.
class CollectionListener {
public:
    virtual ~CollectionListener() = default;
    virtual void on_collection_changed(const Change& change) = 0;
};

// The holdings, the custom items and the price history, and every change of
// the first two as a command that can be undone and redone. Listeners save
// and redraw; the collection itself knows no toolkit and no file.
class Collection {
public:
    static constexpr size_t kUndoSteps = 100;

    explicit Collection(DataPaths paths);
    // Changes that can no longer be undone settle (a deleted item's files go).
    ~Collection();
    Collection(const Collection&) = delete;
    Collection& operator=(const Collection&) = delete;

    DataLists lists;

    void add_listener(CollectionListener* listener);
    void remove_listener(CollectionListener* listener);

    // Holdings; an index out of range changes nothing and returns false.
    void add_items(RecordList records, const std::string& name);
    bool delete_item(size_t index);
    bool duplicate_item(size_t index, std::time_t now);
    bool move_item(size_t from, size_t to);
    bool edit_item(size_t index, JsonValue edited);
    // Custom items.
    void add_custom_item(JsonValue record);
    bool edit_custom_item(size_t index, JsonValue edited);
    bool delete_custom_item(size_t index);
    bool clear_custom_items();

    // What Edit > Undo and Redo would do, as the menu names it; none when nothing.
    std::optional<std::string> undo_name() const;
    std::optional<std::string> redo_name() const;
    // Take back or make again the newest change; its name, or none.
    std::optional<std::string> undo();
    std::optional<std::string> redo();
    // The lists were replaced from the files (a load, a restore): no change
    // made before can be taken back.
    void forget_history();

private:
    using History = std::deque<std::unique_ptr<Command>>;
    void run(std::unique_ptr<Command> command);
    // Moves the newest command of one history to the other, reverting or applying it.
    std::optional<std::string> step(History& from, History& to, void (Command::*action)(DataLists&));
    void tell(const Change& change);
    void settle_oldest();

    DataPaths paths_;
    std::vector<CollectionListener*> listeners_;
    History done_;
    History undone_;
};

// "Bravo Coin" of a record, for the names of its changes.
std::string record_name(const JsonValue& record);

}  // namespace velmora
