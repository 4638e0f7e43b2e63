// SPDX-License-Identifier: GPL-3.0-or-later
// The collection's files: loading, saving through the writer, backups,
// restores and the daily archive's file.
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <array>
#include <map>
#include <memory>

#include "collection/collection.h"
#include "prices/archive_fetch.h"
#include "records/archive_file.h"
#include "files/backup.h"
#include "records/collection_ops.h"
#include "records/fee_mend.h"
#include "files/file_transaction.h"
#include "records/restored_attachments.h"

namespace velmora {
namespace {

// The lists a save writes, borrowed: the caller waits for the save.
std::array<std::shared_ptr<const RecordList>, kDataFileCount> borrowed_lists(const DataLists& lists)
{
    std::array<std::shared_ptr<const RecordList>, kDataFileCount> all;
    const auto in_order = lists.in_file_order();
    for (size_t i = 0; i < kDataFileCount; ++i)
        all[i] = borrowed(*in_order[i]);
    return all;
}

}  // namespace

void Collection::read_elsewhere(std::shared_future<void> reader)
{
    wait_for_reader();
    reader_ = std::move(reader);
}

void Collection::wait_for_reader()
{
    if (reader_.valid()) {
        reader_.wait();
        reader_ = {};
    }
}

void Collection::settle_load()
{
    if (!comparing_)
        return;
    const std::array<bool, kDataFileCount> differs = comparing_->get().differs;
    comparing_.reset();
    mark_unsaved(differs[0], differs[1], differs[3], differs[4]);
}

std::optional<std::string> Collection::finish_interrupted_commit()
{
    // A restore also puts the daily archive, the settings and attachments in place.
    std::vector<std::string> files = paths_.backup_files();
    files.push_back(paths_.settings_file);
    const Recovery recovered = recover_interrupted_commit(paths_.commit_file, files, {paths_.invoices_dir, paths_.images_dir});
    if (recovered.note.empty())
        return std::nullopt;
    return recovered.note;
}

std::vector<std::string> Collection::load()
{
    wait_for_reader();
    settle_load();
    writer_.wait();
    items_unsaved_ = custom_items_unsaved_ = sales_unsaved_ = locations_unsaved_ = false;
    std::vector<std::string> lines;
    if (auto note = finish_interrupted_commit())
        lines.push_back(*note);
    std::vector<std::string> failed;
    std::unique_lock changing(lists_lock_);
    const std::vector<std::string> errors = load_all_data(paths_, lists, &failed);
    lines.insert(lines.end(), errors.begin(), errors.end());
    // One line per failed file, in order: "Error loading sales: why".
    files_not_read.clear();
    changed_while_not_read_.clear();
    for (size_t i = 0; i < failed.size() && i < errors.size(); ++i) {
        const size_t colon = errors[i].find(": ");
        files_not_read[failed[i]] = colon == std::string::npos ? errors[i] : errors[i].substr(colon + 2);
    }
    // Each file as it was read: a save checks that nobody replaced it since.
    std::map<std::string, FileIdentity> read_as;
    for (const std::string& file : paths_.data_files())
        read_as[file] = identify_file(file);
    forget_history();  // what the files hold now cannot be undone into
    // Written by the next save: the comparison below finds the lists changed.
    const FeeMend mend = failed.empty() ? mend_whole_fees(lists.bullion_items, lists.sales) : FeeMend{};
    fees_mended = mend.mended;
    fees_unsure = mend.unsure;
    changing.unlock();
    auto did_fail = [&](const std::string& file) {
        return std::find(failed.begin(), failed.end(), file) != failed.end();
    };
    // A sale keeps its holding's attachments too.
    collection_not_read = did_fail(paths_.filename) || did_fail(paths_.sales_file);
    file_not_read = did_fail(paths_.filename) ? paths_.filename : did_fail(paths_.sales_file) ? paths_.sales_file : "";
    for (const std::string& file : paths_.data_files()) {
        if (did_fail(file))
            unreadable_files.insert(file);
        else
            unreadable_files.erase(file);
    }
    forget_files_held_in_backups();
    // A list that would not write its file's very bytes (a file in another
    // form, or missing) is written by the next save of any kind; the price
    // cycle then needs no copy of a list that did not change.
    // Compared on the writer's thread while the window opens; the lists stay
    // as loaded until the answer is in (settle_load).
    comparing_ = writer_.adopt_later({borrowed_lists(lists), untouched()}, std::move(read_as));
    return lines;
}

void Collection::forget_files_held_in_backups()
{
    std::erase_if(unreadable_files, [this](const std::string& file) { return held_in_backups(paths_, file); });
}

SaveRequest Collection::every_list()
{
    keep_unread_files_aside();
    items_unsaved_ = custom_items_unsaved_ = sales_unsaved_ = locations_unsaved_ = false;
    return {borrowed_lists(lists), untouched()};
}

SaveOutcome Collection::save()
{
    settle_load();
    return writer_.save_now(every_list());
}

std::future<SaveOutcome> Collection::save_while_shown()
{
    settle_load();
    return writer_.save_later(every_list());
}

bool Collection::saves_in_background() const
{
    return lists.bullion_items.size() + lists.custom_items.size() + lists.sales.size() >= records_for_background_save;
}

std::unique_lock<std::mutex> Collection::change_lists()
{
    wait_for_reader();
    settle_load();
    return std::unique_lock(lists_lock_);
}

void Collection::save_change()
{
    settle_load();
    // Coalesced: the save handed over last has not begun to read the lists.
    if (change_save_ != 0 && untouched() == change_save_untouched_ && writer_.waiting_to_start(change_save_))
        return;
    SaveRequest request = every_list();
    request.lists_lock = &lists_lock_;
    change_save_untouched_ = request.keep_untouched;
    change_save_ = writer_.hand_over(std::move(request));
}

void Collection::save_in_background()
{
    settle_load();
    keep_unread_files_aside();
    SaveRequest request{{}, untouched()};
    if (items_unsaved_)
        request.lists[0] = std::make_shared<const RecordList>(lists.bullion_items);
    if (custom_items_unsaved_)
        request.lists[1] = std::make_shared<const RecordList>(lists.custom_items);
    request.lists[2] = std::make_shared<const RecordList>(lists.price_history);
    if (sales_unsaved_)
        request.lists[3] = std::make_shared<const RecordList>(lists.sales);
    if (locations_unsaved_)
        request.lists[4] = std::make_shared<const RecordList>(lists.locations);
    items_unsaved_ = custom_items_unsaved_ = sales_unsaved_ = locations_unsaved_ = false;
    writer_.queue(std::move(request));
}

void Collection::finish_saves()
{
    settle_load();
    writer_.wait();
}

void Collection::mark_unsaved(bool items, bool custom_items, bool sales, bool locations)
{
    locations_unsaved_ = locations_unsaved_ || locations;
    items_unsaved_ = items_unsaved_ || items;
    custom_items_unsaved_ = custom_items_unsaved_ || custom_items;
    sales_unsaved_ = sales_unsaved_ || sales;
}

std::set<std::string> Collection::attachments_to_keep() const
{
    std::set<std::string> named = attachments_named(lists);
    named.merge(attachments_in_history());
    return named;
}

std::optional<std::string> Collection::back_up(std::time_t moment)
{
    writer_.wait_for_writes();  // the copies hold what the user last changed
    auto error = create_backup(paths_, moment);
    if (!error)
        error = back_up_attachments(paths_, attachments_to_keep());
    forget_files_held_in_backups();
    return error;
}

void Collection::back_up_in_background(std::time_t moment, std::function<void(const FileResult&)> done)
{
    const auto finished = [](const std::optional<std::string>& error) {
        return error ? FileResult{false, *error} : FileResult{};
    };
    // In the files' order, stopping at the first that cannot be copied: what
    // could not be read at start and has no copy then stays untouched.
    if (!saves_in_background()) {
        writer_.queue_write(
            [paths = paths_, moment, attachments = attachments_to_keep(), finished] {
                std::optional<std::string> error = create_backup(paths, moment);
                if (!error)
                    error = back_up_attachments(paths, attachments);
                return finished(error);
            },
            std::move(done));
        return;
    }
    // A large collection's copy is the long part: the other files are taken
    // now, the collection and its attachments once the first price cycle's
    // save is written (or before anything that may replace them), under the
    // same stamp. Each file is copied as it was at start.
    struct Taken {
        std::time_t stamp = 0;
        std::optional<std::string> error;
    };
    auto taken = std::make_shared<Taken>();
    std::vector<std::string> others = paths_.backup_files();
    std::erase(others, paths_.filename);
    writer_.queue_write(
        [paths = paths_, moment, others, taken] {
            taken->stamp = free_backup_stamp(paths, moment);
            taken->error = back_up_files(paths, taken->stamp, others);
            return FileResult{};
        },
        {});
    writer_.hold_write(
        paths_.filename,
        [paths = paths_, taken, attachments = attachments_to_keep(), finished] {
            std::optional<std::string> error = taken->error;
            if (!error)
                error = back_up_files(paths, taken->stamp, {paths.filename});
            if (!error)
                error = back_up_attachments(paths, attachments);
            return finished(error);
        },
        std::move(done));
}

void Collection::release_start_backup() { writer_.release_held(); }

std::optional<std::string> Collection::restore(const RestorePlan& plan, std::time_t moment)
{
    wait_for_reader();
    settle_load();
    if (plan.problem)
        return plan.problem;
    // A file that could not be read, and that no backup holds, is the only
    // copy of its content: it is not replaced.
    struct stat sales_info {};
    const bool sales_now = ::stat(paths_.sales_file.c_str(), &sales_info) == 0;
    const bool sales_set_aside = !plan.sales_backup && sales_now && !lists.sales.empty();
    for (const std::string& file : {paths_.filename, paths_.sales_file}) {
        const bool replaced = file == paths_.filename || plan.sales_backup || sales_set_aside;
        if (unreadable_files.contains(file) && replaced)
            return file + " was not replaced: it could not be read at start and has no backup";
    }
    writer_.wait();
    if (sales_set_aside && !held_in_backups(paths_, paths_.sales_file))
        return "the sales recorded now could not be set aside: the backups folder holds no copy of " +
               paths_.sales_file;
    // The holdings, the sales and the attachments they name come back together or not at all.
    FileTransaction change(paths_.commit_file);
    std::map<std::string, std::string> kept;
    for (const std::string& name : plan.attachments)
        if (const auto places = attachment_places(paths_, name))
            kept[name] = places->second;
    const RestoredAttachments attachments = stage_restored_attachments(change, paths_, kept, moment);
    if (attachments.error)
        return attachments.error;
    auto stage = [&](const std::string& from, const std::string& to) {
        struct stat info {};
        if (::stat(from.c_str(), &info) != 0)
            return FileResult{false, "Cannot read '" + from + "': " + std::strerror(errno)};
        return stage_restored_file(change, from, to, static_cast<mode_t>(info.st_mode & kPrivateFileMode),
                                   attachments.renamed);
    };
    if (FileResult staged = stage(plan.collection_backup, paths_.filename); !staged.ok)
        return staged.error;
    if (plan.sales_backup) {
        if (FileResult staged = stage(*plan.sales_backup, paths_.sales_file); !staged.ok)
            return staged.error;
    } else if (sales_set_aside) {
        // The moment had no sales: the sales of now, kept in the backups,
        // would count pieces its holdings still hold.
        if (FileResult staged = change.stage(paths_.sales_file, write_record_list({})); !staged.ok)
            return staged.error;
    }
    if (FileResult committed = change.commit(); !committed.ok)
        return committed.error;
    return std::nullopt;
}

std::optional<std::string> Collection::load_archive(std::time_t now)
{
    // No market has closed a day after tomorrow: such days are a hand edit
    // or a broken answer, and would stop every later refresh.
    ArchiveLoad load = load_daily_archive(paths_.daily_prices_file, {{}, utc_date(now + 24 * 60 * 60)});
    wait_for_reader();
    daily_archive = std::move(load.archive);
    if (load.error)
        unreadable_files.insert(paths_.daily_prices_file);
    return load.error;
}

void Collection::record_prices(const PriceResult& result, std::time_t moment)
{
    settle_load();
    {
        // No reader elsewhere reads the price history.
        const std::lock_guard changing(lists_lock_);
        record_snapshot(lists.price_history, result, moment);
    }
    note_change_of_file(paths_.price_history_file);
    save_in_background();
}

void Collection::take_archive(DailyArchive archive, std::function<void(const FileResult&)> saved)
{
    wait_for_reader();
    daily_archive = std::move(archive);
    // A broken archive is replaced only once the backups hold its bytes.
    if (unreadable_files.contains(paths_.daily_prices_file)) {
        saved({false, paths_.daily_prices_file + " could not be read at start and has no backup"});
        return;
    }
    // Written on the writer's thread: a big archive never holds up the caller.
    auto copy = std::make_shared<const DailyArchive>(daily_archive);
    writer_.queue_write([copy, path = paths_.daily_prices_file] { return save_daily_archive(path, *copy); },
                        std::move(saved));
}

}  // namespace velmora
