// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <ctime>
#include <deque>
#include <functional>
#include <map>
#include <future>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "collection/command.h"
#include "collection/restore_plan.h"
#include "prices/price_fetch.h"
#include "records/daily_archive.h"
#include "files/data_files.h"
#include "files/data_writer.h"
#include "records/sale_record.h"

namespace velmora {

// Told of every change of the holdings or custom items, after it is made.
class CollectionListener {
public:
    virtual ~CollectionListener() = default;
    virtual void on_collection_changed(const Change& change) = 0;
};

// The holdings, the custom items, the price history and the daily archive,
// their files and the writer that saves them, and every change of the
// holdings and custom items as a command that can be undone and redone.
// Listeners save and redraw; the collection itself knows no toolkit.
class Collection {
public:
    static constexpr size_t kUndoSteps = 100;

    // report is told the outcome of each save made in the background, on the
    // writer's thread.
    explicit Collection(DataPaths paths, std::function<void(const SaveOutcome&)> report = {});
    // Changes that can no longer be undone settle (a deleted item's files go).
    ~Collection();
    Collection(const Collection&) = delete;
    Collection& operator=(const Collection&) = delete;

    DataLists lists;
    DailyArchive daily_archive = empty_archive();
    // Data files (and the daily archive) whose load failed and whose bytes no
    // backup holds: saves pass them over, so that the only copy of their
    // content is never replaced.
    std::set<std::string> unreadable_files;
    // Data files whose load failed, with the reason. Each is left as it is
    // until its list is changed; then it is kept beside the data as
    // "{name}.unreadable-{stamp}" before the save replaces it.
    std::map<std::string, std::string> files_not_read;
    // What was kept beside the data since last asked, one text each, for
    // the box that says so.
    std::vector<std::string> take_kept_aside();
    // Holdings whose dealer fee an earlier version left whole after a
    // partial sale, mended by the last load (mend_whole_fees), and those
    // whose sales it could not be sure of, named with why.
    size_t fees_mended = 0;
    std::vector<std::string> fees_unsure;
    // The collection file was there but could not be read by the last load:
    // any attachment file may belong to one of its items.
    bool collection_not_read = false;
    // Which file that was: the collection's, or the sales', whose holdings name attachments too.
    std::string file_not_read;

    const DataPaths& paths() const { return paths_; }

    // Storage (collection_storage.cpp). A change of several files that a
    // crash cut off is finished or undone, so the files agree; what was
    // done, if anything. Before any leftover temporary file is removed.
    std::optional<std::string> finish_interrupted_commit();
    // Finishes an interrupted commit, reads the data files, forgets
    // the undo history and returns the lines to print about what failed.
    std::vector<std::string> load();
    // Reads again the files a save left as another program wrote them,
    // because this window had not changed their lists (SaveOutcome::outdated);
    // the undo history goes. Returns the lines to print about what failed.
    std::vector<std::string> read_again(const std::vector<std::string>& files);
    // Writes the lists before it returns.
    SaveOutcome save();
    // The same save, written on the writer's thread while the caller goes on
    // reading the lists (to show them); nothing may change them until the
    // answer is in. A small collection's change waits for its save: it
    // takes milliseconds, and the outcome is told with the change.
    std::future<SaveOutcome> save_while_shown();
    // From this many holdings, custom items and sales on, a change does not
    // wait for its save (save_change).
    static constexpr size_t kRecordsForBackgroundSave = 5000;
    size_t records_for_background_save = kRecordsForBackgroundSave;
    bool saves_in_background() const;
    // A big collection's change's save: handed to the writer, which reads
    // the lists as they are when it comes to them, and told through report.
    // A change made before the writer begins to read is written by the same
    // save; one made while it reads waits until the lists are written out in
    // memory, never for the disk.
    void save_change();
    // A price cycle's save: the price history, and the lists that changed
    // without a save, written on the writer's thread.
    void save_in_background();
    // Returns when every save asked for is written (and the comparison of
    // the loaded lists with their files is done); the outcomes are told
    // through report.
    void finish_saves();
    // A reader of the lists and the daily archive on another thread (the
    // History tab's figures): every change waits until it is done, so it
    // never reads a list while it changes.
    void read_elsewhere(std::shared_future<void> reader);
    void wait_for_reader();
    // The lists are written by the next save of any kind (a failed save, a
    // change made without one).
    void mark_unsaved(bool items, bool custom_items, bool sales = false, bool locations = false);
    // The file as it is now counts as read: the next save replaces another
    // program's version of it.
    void accept_as_read(const std::string& file) { writer_.accept_as_read(file); }
    // Copies the data files and the archive into the backups; the failure's description.
    std::optional<std::string> back_up(std::time_t moment);
    // The same on the writer's thread, before any save asked for later: the
    // start-up backup, which the window need not wait for. Of a large
    // collection, saves that leave its file as it is (a price cycle's) may go
    // ahead of that file's copy. done is told the outcome on the writer's
    // thread; call backed_up on this one then.
    void back_up_in_background(std::time_t moment, std::function<void(const FileResult&)> done);
    // The start-up backup's held part goes in turn now (it also goes before
    // any save that may replace the collection).
    void release_start_backup();
    // Files in unreadable_files that a backup now holds are saved as usual again.
    void backed_up() { forget_files_held_in_backups(); }
    // Puts a backup in the collection file's place, and the sales backed up
    // at the same moment in the sales file's, with the attachments they name
    // that are not in place as they were, as one change; load then. moment
    // stamps the names of attachments that come back beside another file.
    std::optional<std::string> restore(const RestorePlan& plan, std::time_t moment);
    // Puts the files of an unsealed encrypted backup (names as it gave them,
    // in folder, inside the data folder) in place: the attachments, the data
    // files, the daily archive and settings as one change; a data file the
    // backup lacks becomes an empty list. Load then.
    std::optional<std::string> restore_unsealed(const std::string& folder, const std::vector<std::string>& names,
                                                std::time_t moment);
    // Reads the daily archive file; why it could not be read, if so (it is
    // then kept in unreadable_files and the archive starts empty).
    std::optional<std::string> load_archive(std::time_t now);
    // Records a price cycle's prices (the newest 100 are kept) and saves in the background.
    void record_prices(const PriceResult& result, std::time_t moment);
    // Takes a fetched archive and saves it on the writer's thread; saved is
    // told the outcome there. A broken archive file is never replaced.
    void take_archive(DailyArchive archive, std::function<void(const FileResult&)> saved);

    void add_listener(CollectionListener* listener);
    void remove_listener(CollectionListener* listener);

    // Holdings; an index out of range changes nothing and returns false.
    void add_items(RecordList records, const std::string& name);
    bool delete_item(size_t index);
    bool duplicate_item(size_t index, std::time_t now);
    bool move_item(size_t from, size_t to);
    bool edit_item(size_t index, JsonValue edited);
    // Where pieces are kept (locations.cpp). A removed location's holdings go
    // to another or to none in the same change; a move of some of a
    // holding's pieces splits it.
    void add_location(JsonValue record);
    // Holdings with the new locations they name, as one change.
    void add_items_and_locations(RecordList records, RecordList locations, const std::string& name);
    bool edit_location(size_t index, JsonValue edited);
    // Refused (false) while a holding names the location and no place for its
    // pieces was chosen; a chosen place of none clears their location.
    struct PiecesGoTo {
        std::optional<std::int64_t> location;
    };
    bool remove_location(size_t index, std::optional<PiecesGoTo> go_to);
    bool move_pieces(size_t index, std::int64_t pieces, std::optional<std::int64_t> to);
    // An attachment ("invoice" or "image") taken off a holding, undoably; its
    // file, when delete_file, goes once the change can no longer be undone
    // and nothing else names it.
    bool remove_attachment(size_t index, const std::string& key, bool delete_file);
    // One of a holding's further pictures, at its place in the "images"
    // list, taken off in the same way.
    bool remove_picture(size_t index, size_t place, bool delete_file);
    // Records the sale of some or all pieces of a holding; false when the
    // index is out of range or the sale is not checked (parse_sale).
    bool record_sale(size_t index, const SaleInput& sale, std::time_t now);
    // A recorded sale corrected or taken out, its pieces put back first
    // (see where_pieces_go); false for an index out of range or a sale that
    // cannot be counted.
    bool edit_sale(size_t sale_index, const SaleInput& edited);
    bool delete_sale(size_t sale_index);
    // A sale of a product across its holdings (disposals.cpp): one sale per
    // holding taken, sharing a disposal_id and the method, the sale fee
    // divided in proportion to the pieces, as one undoable change. Editing or
    // deleting any of its sales (above) acts on them all; an edit keeps each
    // holding's pieces, so it must give the disposal's total.
    struct DisposalTake {
        size_t index = 0;
        std::int64_t pieces = 0;
    };
    struct Disposal {
        std::string method;  // as cost_method is written: "fifo", "average", ...
        std::vector<DisposalTake> takes;
        SaleInput sale;  // quantity: the pieces of every take
        // Average cost: what each piece counts at, in this currency.
        std::optional<double> average_cost;
        std::string average_cost_currency;
    };
    bool record_disposal(const Disposal& disposal, std::time_t now);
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
    // The attachment paths the records kept for undo and redo name: their
    // files must stay.
    std::set<std::string> attachments_in_history() const;
    // Those and every attachment the holdings and sales name.
    std::set<std::string> attachments_to_keep() const;

private:
    bool edit_disposal(size_t sale_index, const SaleInput& edited);
    bool delete_disposal(size_t sale_index);
    using History = std::deque<std::unique_ptr<Command>>;
    void run(std::unique_ptr<Command> command);
    // Moves the newest command of one history to the other, reverting or applying it.
    std::optional<std::string> step(History& from, History& to, void (Command::*action)(DataLists&));
    void tell(const Change& change);
    void settle_oldest();

    // A save of every list, borrowed: unread files whose list changed kept
    // aside first, and nothing left marked unsaved.
    SaveRequest every_list();
    // Files in unreadable_files that a backup now holds are no longer the
    // only copy of their bytes.
    void forget_files_held_in_backups();

    // Unread files (unread_files.cpp). The lists a change touched: a file
    // that could not be read is replaced once its list is changed.
    void note_change_of(const Change& change);
    void note_change_of_file(const std::string& file);
    // Files the saves pass over: unread ones whose list has not changed,
    // and those no backup holds yet.
    std::set<std::string> untouched() const;
    // Before a save: each unread file whose list changed, and that a backup
    // holds, is kept beside the data and then saved as usual.
    void keep_unread_files_aside();
    std::set<std::string> changed_while_not_read_;
    std::vector<std::string> kept_aside_;

    // The writer compares the loaded lists with their files while the
    // window opens; every change of the lists waits for its answer first.
    // Before anything changes the lists: the load's comparison and any
    // reader on another thread are done with them.
    void settle_load();
    std::optional<std::future<SaveOutcome>> comparing_;
    std::shared_future<void> reader_;
    // Held while the lists change, and by the writer while it reads the
    // lists a change's save borrowed.
    std::unique_lock<std::mutex> change_lists();
    std::mutex lists_lock_;
    // The newest change's save and the files it passes over.
    std::uint64_t change_save_ = 0;
    std::set<std::string> change_save_untouched_;

    DataPaths paths_;
    bool items_unsaved_ = false;
    bool custom_items_unsaved_ = false;
    bool sales_unsaved_ = false;
    bool locations_unsaved_ = false;
    DataWriter writer_;
    std::vector<CollectionListener*> listeners_;
    History done_;
    History undone_;
};

// "Bravo Coin" of a record, for the names of its changes.
std::string record_name(const JsonValue& record);

}  // namespace velmora
