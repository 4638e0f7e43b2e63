// SPDX-License-Identifier: GPL-3.0-or-later
#include "collection/collection.h"
#include "records/item_pictures.h"

#include <algorithm>

#include "collection/list_commands.h"
#include "collection/record_sale.h"
#include "collection/sale_corrections.h"
#include "ledger/sale_checks.h"
#include "records/collection_ops.h"
#include "records/record_fields.h"

namespace velmora {
namespace {

// Makes every change of the holdings, sales and custom items shown here as a command that can be
// taken back. The public methods check their index and input, build the new record and the menu
// label from the lists as they stand, and hand a command to run. That applies it under the lists'
// lock, puts it on done_, empties undone_ and tells the listeners. undo and redo share step, which
// moves a command between the two histories. A command that leaves done_ for good is settled, and
// files marked for deletion wait until then.
std::string quoted(const std::string& verb, const JsonValue& record) { return verb + " '" + record_name(record) + "'"; }

}  // namespace

std::string record_name(const JsonValue& record)
{
    // A record whose name is missing or not text gives an empty string, so its label reads "Delete
    // ''".
    const JsonValue* name = record.find(fields::name);
    return name && name->is_text() ? std::string(name->as_text()) : std::string();
}

Collection::Collection(DataPaths paths, std::function<void(const SaveOutcome&)> report)
    : paths_(std::move(paths)), writer_(paths_, std::move(report))
{
}

Collection::~Collection()
{
    // A reader on another thread may still be using the lists, so it must finish before commands
    // settle and the members are destroyed.
    wait_for_reader();
    forget_history();
}

// Listeners are borrowed, not owned: each must be removed before it is destroyed. One added twice
// is told twice, and a single removal takes out both entries.
void Collection::add_listener(CollectionListener* listener) { listeners_.push_back(listener); }

void Collection::remove_listener(CollectionListener* listener) { std::erase(listeners_, listener); }

void Collection::tell(const Change& change)
{
    // Walks a copy, so a listener may add or remove listeners while being told. One removed during
    // the round is still called in it and must live until the round ends.
    for (CollectionListener* listener : std::vector<CollectionListener*>(listeners_))
        listener->on_collection_changed(change);
}

void Collection::settle_oldest()
{
    // Needs a non-empty done_. The command leaves the history before attachments_in_history is
    // collected, so its own records don't count as a reason to keep its files.
    const std::unique_ptr<Command> oldest = std::move(done_.front());
    done_.pop_front();
    oldest->settle(lists, paths_, attachments_in_history());
}

std::set<std::string> Collection::attachments_in_history() const
{
    std::set<std::string> named;
    // Undone commands count as well, because a redo could bring back a record that names the file.
    for (const History* history : {&done_, &undone_})
        for (const std::unique_ptr<Command>& command : *history)
            command->each_record([&named](const JsonValue& record) { collect_attachments(record, named); });
    return named;
}

bool Collection::remove_attachment(size_t index, const std::string& key, bool delete_file)
{
    if (index >= lists.bullion_items.size())
        return false;
    const JsonValue& item = lists.bullion_items[index];
    JsonValue edited = item;
    if (!edited.remove(key))
        return false;
    // item refers into the list that run is about to change, so the label and the attachment's
    // path are taken from it beforehand.
    auto command = std::make_unique<ReplaceRecord>(quoted("Edit", item), ListOf::Items, index, std::move(edited));
    if (const JsonValue* path = item.find(key); delete_file && path) {
        // The command is given a small record holding just this key and path, so the holding's
        // other attachments are not marked for deletion.
        JsonValue goes = JsonValue::object();
        goes.set(key, *path);
        command->delete_when_settled(std::move(goes));
    }
    run(std::move(command));
    return true;
}

bool Collection::remove_picture(size_t index, size_t place, bool delete_file)
{
    if (index >= lists.bullion_items.size())
        return false;
    const JsonValue& item = lists.bullion_items[index];
    JsonValue edited = item;
    if (!remove_item_picture(edited, place))
        return false;
    auto command = std::make_unique<ReplaceRecord>(quoted("Edit", item), ListOf::Items, index, std::move(edited));
    if (delete_file) {
        JsonValue goes = JsonValue::object();
        goes.set("images", JsonValue::array());
        // The path is read from item, which still has the picture; edited has already lost it. The
        // lookup relies on remove_item_picture having accepted this place.
        goes.find("images")->items().push_back(item.find("images")->items()[place]);
        command->delete_when_settled(std::move(goes));
    }
    run(std::move(command));
    return true;
}

void Collection::run(std::unique_ptr<Command> command)
{
    {
        // The lock is held for this block only. Listeners are told after it is released, as they
        // may save, and the writer takes the same lock to read the lists.
        const auto changing = change_lists();
        command->apply(lists);
    }
    Change change = command->touches();
    change.item_rows = command->rows_changed(false);
    note_change_of(change);
    done_.push_back(std::move(command));
    // A new change ends any redo. Clearing comes before settle_oldest, so attachments named only
    // by the dropped commands no longer hold files back.
    undone_.clear();
    // With kUndoSteps at 100, the 101st change settles the first, which can then no longer be
    // undone.
    if (done_.size() > kUndoSteps)
        settle_oldest();
    // Told last, when the histories are up to date, so a listener asking for undo_name gets this
    // change.
    tell(change);
}

void Collection::add_items(RecordList records, const std::string& name)
{
    run(std::make_unique<AppendRecords>(name, ListOf::Items, std::move(records)));
}

bool Collection::delete_item(size_t index)
{
    if (index >= lists.bullion_items.size())
        return false;
    run(std::make_unique<RemoveRecord>(quoted("Delete", lists.bullion_items[index]), ListOf::Items, index));
    return true;
}

bool Collection::duplicate_item(size_t index, std::time_t now)
{
    RecordList& items = lists.bullion_items;
    if (index >= items.size())
        return false;
    RecordList copy;
    // The number passed is one more than the present count, 8 when seven holdings exist, and the
    // copy is appended at the end of the list.
    copy.push_back(duplicate_record(items[index], static_cast<std::int64_t>(items.size()) + 1, now));
    run(std::make_unique<AppendRecords>(quoted("Duplicate", items[index]), ListOf::Items, std::move(copy)));
    return true;
}

bool Collection::move_item(size_t from, size_t to)
{
    const size_t n = lists.bullion_items.size();
    // Both places must be existing indexes: with three holdings the last target is 2. A move onto
    // itself is refused, so it leaves no undo step.
    if (from >= n || to >= n || from == to)
        return false;
    run(std::make_unique<MoveItem>(from, to));
    return true;
}

bool Collection::edit_item(size_t index, JsonValue edited)
{
    if (index >= lists.bullion_items.size())
        return false;
    // The label uses the name from before the edit, so a renamed holding appears in the menu under
    // its old name.
    const std::string name = quoted("Edit", lists.bullion_items[index]);
    run(std::make_unique<ReplaceRecord>(name, ListOf::Items, index, std::move(edited)));
    return true;
}

bool Collection::record_sale(size_t index, const SaleInput& sale, std::time_t now)
{
    if (index >= lists.bullion_items.size() || !sale.ok)
        return false;
    const JsonValue& item = lists.bullion_items[index];
    // Of a holding of five pieces, one to five can be sold; zero or six is refused before any
    // record is made.
    if (sale.quantity < 1 || sale.quantity > pieces_held(item))
        return false;
    JsonValue record = new_sale_record(next_sale_id(lists.sales), sale, item, now);
    run(std::make_unique<RecordSale>(quoted("Sale of", item), index, std::move(record)));
    return true;
}

bool Collection::edit_sale(size_t sale_index, const SaleInput& edited)
{
    // The index is checked first, then sale_correctable, before any field of the sale is used.
    if (sale_index >= lists.sales.size() || !sale_correctable(lists.sales[sale_index]) || !edited.ok)
        return false;
    // A sale that belongs to a disposal is never edited alone; edit_disposal handles its sales
    // together.
    if (disposal_id_of(lists.sales[sale_index]))
        return edit_disposal(sale_index, edited);
    const JsonValue& sale = lists.sales[sale_index];
    // The limit comes from the holding that holding_for_edit returns for this sale, not from the
    // pieces now in the list.
    const JsonValue holding = holding_for_edit(lists.bullion_items, sale);
    if (edited.quantity < 1 || edited.quantity > pieces_held(holding))
        return false;
    run(std::make_unique<EditSale>(quoted("Edit Sale of", *sale.find(fields::item)), sale_index,
                                   edited_sale_record(sale, edited)));
    return true;
}

bool Collection::delete_sale(size_t sale_index)
{
    if (sale_index >= lists.sales.size() || !sale_correctable(lists.sales[sale_index]))
        return false;
    // Deleting one sale of a disposal goes to delete_disposal, which acts on all the sales sharing
    // its id.
    if (disposal_id_of(lists.sales[sale_index]))
        return delete_disposal(sale_index);
    run(std::make_unique<DeleteSale>(quoted("Delete Sale of", *lists.sales[sale_index].find(fields::item)), sale_index));
    return true;
}

void Collection::add_custom_item(JsonValue record)
{
    // The label is made first, because the record is moved into the list below and can't be read
    // afterwards.
    const std::string name = quoted("Add Custom Item", record);
    RecordList one;
    one.push_back(std::move(record));
    run(std::make_unique<AppendRecords>(name, ListOf::CustomItems, std::move(one)));
}

bool Collection::edit_custom_item(size_t index, JsonValue edited)
{
    if (index >= lists.custom_items.size())
        return false;
    const std::string name = quoted("Edit Custom Item", lists.custom_items[index]);
    run(std::make_unique<ReplaceRecord>(name, ListOf::CustomItems, index, std::move(edited)));
    return true;
}

bool Collection::delete_custom_item(size_t index)
{
    if (index >= lists.custom_items.size())
        return false;
    run(std::make_unique<RemoveRecord>(quoted("Delete Custom Item", lists.custom_items[index]), ListOf::CustomItems,
                                       index));
    return true;
}

bool Collection::clear_custom_items()
{
    // An empty list is refused, so Undo never offers a clearing that changed nothing.
    if (lists.custom_items.empty())
        return false;
    run(std::make_unique<ClearCustomItems>());
    return true;
}

std::optional<std::string> Collection::undo_name() const
{
    // The newest command stands at the back of each history and the oldest at the front, where
    // settle_oldest takes it.
    return done_.empty() ? std::nullopt : std::optional<std::string>(done_.back()->name());
}

std::optional<std::string> Collection::redo_name() const
{
    return undone_.empty() ? std::nullopt : std::optional<std::string>(undone_.back()->name());
}

std::optional<std::string> Collection::undo() { return step(done_, undone_, &Command::revert); }

std::optional<std::string> Collection::redo() { return step(undone_, done_, &Command::apply); }

// Follows the same order as run: change under the lock, note the files, update the history, then
// tell. No limit is checked, because a command only passes from one history to the other and their
// total does not grow.
std::optional<std::string> Collection::step(History& from, History& to, void (Command::*action)(DataLists&))
{
    if (from.empty())
        return std::nullopt;
    std::unique_ptr<Command> command = std::move(from.back());
    from.pop_back();
    {
        const auto changing = change_lists();
        ((*command).*action)(lists);
    }
    // Copied before the command is moved into the other history, since it is also the return
    // value.
    const std::string name = command->name();
    Change change = command->touches();
    change.item_rows = command->rows_changed(action == &Command::revert);
    note_change_of(change);
    to.push_back(std::move(command));
    tell(change);
    return name;
}

void Collection::forget_history()
{
    undone_.clear();  // what can no longer be redone keeps no file alive
    // Settles from the oldest on. Each round collects the remaining names again, so a file that a
    // later command still names stays until that command settles too.
    while (!done_.empty())
        settle_oldest();
}

}  // namespace velmora
