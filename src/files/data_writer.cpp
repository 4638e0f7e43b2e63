// SPDX-License-Identifier: GPL-3.0-or-later
#include "files/data_writer.h"

#include "files/file_transaction.h"
#include "json/json_writer.h"

#include <string_view>

namespace velmora {

// Takes jobs from calling threads and carries them out one by one on a writer thread. push numbers
// a job under mutex_; run takes the front one, acts by its Task, answers through a promise or
// callback, then raises finished_, which the wait methods watch. One write can be held back until
// a job that may replace its guarded file arrives, and is then queued just ahead of it. written_,
// seen_ and base_ are used on the writer thread alone, without the lock, to skip unchanged files
// and notice other programs' changes. thread_ must stay the last member, because run uses the
// others at once.
DataWriter::DataWriter(DataPaths paths, std::function<void(const SaveOutcome&)> report)
    : paths_(std::move(paths)), report_(std::move(report)), thread_([this] { run(); })
{
}

DataWriter::~DataWriter()
{
    // The held write joins the queue before stopping_ is set; run leaves only when the queue is
    // empty, so it is still carried out.
    release_held();
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    changed_.notify_all();
    thread_.join();
}

std::uint64_t DataWriter::enqueue(Job job)
{
    const std::uint64_t number = job.number = ++asked_;
    // An Adopt job only compares, so wait_for_writes need not wait for it: after save 1 and adopt
    // 2, last_write_ is still 1.
    if (job.task != Task::Adopt)
        last_write_ = number;
    jobs_.push_back(std::move(job));
    return number;
}

bool DataWriter::may_replace(const Job& job, const std::string& path) const
{
    // Jobs other than saves count as replacing the path, so they push a held write into the queue
    // ahead of them.
    if (job.task != Task::Save)
        return true;
    const std::vector<std::string> files = paths_.data_files();
    // A save counts only if it carries this file's list and does not keep the file untouched. With
    // the collection guarded, a save of the sales list alone returns false and goes ahead of the
    // held write.
    for (size_t i = 0; i < kDataFileCount; ++i)
        if (files[i] == path)
            return job.request.lists[i] && !job.request.keep_untouched.contains(path);
    return false;
}

std::uint64_t DataWriter::push(Job job)
{
    std::uint64_t number = 0;
    {
        std::lock_guard lock(mutex_);
        // Both jobs are queued under one lock, so the held write gets the lower number and reads
        // its file before this job can replace it.
        if (held_ && may_replace(job, held_guard_))
            enqueue_held();
        number = enqueue(std::move(job));
    }
    // Writer and waiting callers share this condition, so waking just one thread could wake the
    // wrong one.
    changed_.notify_all();
    return number;
}

void DataWriter::hold_write(std::string guarded, std::function<FileResult()> write,
                            std::function<void(const FileResult&)> done)
{
    // There is room for one held write, so an earlier one is queued first. The call takes mutex_
    // itself and must come before the lock below.
    release_held();
    const std::lock_guard lock(mutex_);
    held_guard_ = std::move(guarded);
    held_ = Job{0, {}, Task::Write, nullptr, {}, std::move(write), std::move(done), {}, {}};
}

void DataWriter::enqueue_held()
{
    // The caller holds mutex_ and has made sure that held_ has a value.
    enqueue(std::move(*held_));
    // Moving the job out leaves the optional engaged, so it has to be reset or the empty job would
    // be queued again.
    held_.reset();
}

void DataWriter::release_held()
{
    {
        const std::lock_guard lock(mutex_);
        if (!held_)
            return;
        enqueue_held();
    }
    changed_.notify_all();
}

void DataWriter::queue(SaveRequest request) { hand_over(std::move(request)); }

std::uint64_t DataWriter::hand_over(SaveRequest request)
{
    return push({0, std::move(request), Task::Save, nullptr, {}, {}, {}, {}, {}});
}

bool DataWriter::waiting_to_start(std::uint64_t number)
{
    std::lock_guard lock(mutex_);
    // Jobs start in number order: with started_ at 4, save 5 is still waiting and save 4 is not.
    return number > started_;
}

std::future<SaveOutcome> DataWriter::ask_later(SaveRequest request, Task task)
{
    // The job shares ownership of the promise, which keeps it alive after this call has returned.
    auto answer = std::make_shared<std::promise<SaveOutcome>>();
    std::future<SaveOutcome> outcome = answer->get_future();
    push({0, std::move(request), task, nullptr, answer, {}, {}, {}, {}});
    return outcome;
}

std::future<SaveOutcome> DataWriter::adopt_later(SaveRequest request, std::map<std::string, FileIdentity> read_as)
{
    auto answer = std::make_shared<std::promise<SaveOutcome>>();
    std::future<SaveOutcome> outcome = answer->get_future();
    Job job{0, std::move(request), Task::Adopt, nullptr, answer, {}, {}, std::move(read_as), {}};
    push(std::move(job));
    return outcome;
}

void DataWriter::accept_as_read(const std::string& path)
{
    // The file as it is when the user chose, not when the writer gets to it:
    // a replacement in between is still seen.
    push({0, {}, Task::Accept, nullptr, {}, {}, {}, {{path, identify_file(path)}}, path});
}

std::future<SaveOutcome> DataWriter::save_later(SaveRequest request) { return ask_later(std::move(request), Task::Save); }

void DataWriter::queue_write(std::function<FileResult()> write, std::function<void(const FileResult&)> done)
{
    push({0, {}, Task::Write, nullptr, {}, std::move(write), std::move(done), {}, {}});
}

SaveOutcome DataWriter::ask(SaveRequest request, Task task)
{
    // The job gets a plain pointer to this local promise, which lasts because get() blocks until
    // the answer is set. Called from report_ or a write's callback, this would wait for its own
    // thread forever.
    std::promise<SaveOutcome> done;
    std::future<SaveOutcome> outcome = done.get_future();
    push({0, std::move(request), task, &done, {}, {}, {}, {}, {}});
    return outcome.get();
}

SaveOutcome DataWriter::save_now(SaveRequest request)
{
    return ask(std::move(request), Task::Save);
}



void DataWriter::wait()
{
    release_held();
    std::unique_lock lock(mutex_);
    // The number is copied, so jobs added during the wait do not prolong it: with 7 asked for, it
    // ends once finished_ reaches 7, even if an 8th has arrived.
    const std::uint64_t asked = asked_;
    changed_.wait(lock, [&] { return finished_ >= asked; });
}

void DataWriter::wait_for_writes()
{
    release_held();
    std::unique_lock lock(mutex_);
    const std::uint64_t asked = last_write_;
    changed_.wait(lock, [&] { return finished_ >= asked; });
}

void DataWriter::run()
{
    for (;;) {
        Job job;
        {
            std::unique_lock lock(mutex_);
            changed_.wait(lock, [this] { return stopping_ || !jobs_.empty(); });
            // stopping_ alone does not end the thread; jobs still queued are done first.
            if (jobs_.empty())
                return;  // stopping, with nothing left to write
            job = std::move(jobs_.front());
            jobs_.pop_front();
            // Set under the same lock that takes the job, so waiting_to_start turns false before
            // the lists are read.
            started_ = job.number;
        }
        SaveOutcome outcome;
        outcome.number = job.number;
        switch (job.task) {
        case Task::Save: outcome.result = write(job.request, outcome); break;
        case Task::Adopt: {
            // Only the files whose lists were read again are forgotten: a load reads them all.
            const std::vector<std::string> files = paths_.data_files();
            for (size_t i = 0; i < kDataFileCount; ++i) {
                if (!job.request.lists[i])
                    continue;
                const std::string& path = files[i];
                written_.erase(path);
                base_.erase(path);
                seen_.erase(path);
            }
            // Comes after the erasing above, so that what the load found replaces the older
            // identities.
            for (auto& [path, identity] : job.read_as)
                seen_[path] = identity;
            outcome.differs = compare(job.request);
            break;
        }
        case Task::Accept:
            // With written_ and base_ erased as well, the next save can neither skip the file as
            // already written nor pass it over as outdated.
            seen_[job.path] = job.read_as[job.path];
            written_.erase(job.path);
            base_.erase(job.path);
            break;
        case Task::Write: {
            const FileResult result = job.write();
            job.write = {};
            if (job.written)
                job.written(result);
            break;
        }
        }
        job.request = {};  // the lists go before the save counts as finished
        // The answer is given before finished_ is raised, so when wait() returns, the callbacks of
        // the jobs it waited for have already run.
        if (job.done)
            job.done->set_value(outcome);
        else if (job.later)
            job.later->set_value(outcome);
        else if (job.task == Task::Save && report_)
            report_(outcome);
        {
            std::lock_guard lock(mutex_);
            finished_ = job.number;
        }
        changed_.notify_all();
    }
}

std::vector<DataWriter::FileText> DataWriter::texts_of(const SaveRequest& request)
{
    // Every list is written out before any file is touched, so lists still
    // in use are let go as soon as possible.
    std::unique_lock<std::mutex> in_use;
    // The lock is kept until all the texts are made, so they show the lists at one moment.
    if (request.lists_lock)
        in_use = std::unique_lock(*request.lists_lock);
    std::vector<FileText> texts;
    const std::vector<std::string> files = paths_.data_files();
    for (size_t i = 0; i < kDataFileCount; ++i) {
        const std::string& path = files[i];
        if (!request.lists[i] || request.keep_untouched.contains(path))
            continue;
        // The file's size now is the best guess at the new text's.
        struct stat now {};
        const size_t expected = ::stat(path.c_str(), &now) == 0 ? static_cast<size_t>(now.st_size) : 0;
        texts.push_back({path, write_json_list_to_buffer(*request.lists[i], kLineEnd, expected)});
    }
    return texts;
}

FileResult DataWriter::write(const SaveRequest& request, SaveOutcome& outcome)
{
    std::string& changed_elsewhere = outcome.changed_elsewhere;
    struct Pending {
        std::string path;
        std::uint64_t hash = 0;
        std::size_t size = 0;
    };
    std::vector<Pending> pending;
    std::vector<FileText> texts = texts_of(request);
    FileTransaction change(paths_.commit_file);
    // Holds the latest result, good or bad. If every text is skipped, it is returned as it stands
    // here.
    FileResult failed;
    for (FileText& file : texts) {
        const std::string& path = file.path;
        const std::string_view content = file.text.view();
        const std::uint64_t hash = bytes_digest(content);
        // Tried first because it needs no reading of the file, just its stat.
        if (still_written(path, hash, content.size())) {
            file.text = TextBuffer();
            continue;
        }
        if (!written_.contains(path) && file_holds(path, content)) {
            remember(path, hash, content.size());  // first save since a load: the file already says it
            file.text = TextBuffer();
            continue;
        }
        if (changed_since_seen(path)) {
            // An equal digest means the list still writes the bytes last read or written here.
            // Without a base_ entry that cannot be told, so the change counts as a conflict.
            if (const auto base = base_.find(path); base != base_.end() && base->second == hash) {
                // Not changed here: the other program's version stands, to be read again.
                outcome.outdated.push_back(path);
                file.text = TextBuffer();
                continue;
            }
            changed_elsewhere = path;
            failed = {false, "'" + path + "' was changed by another program since Velmora read it"};
            // Leaving with a failed result skips the commit, so files staged earlier in this loop
            // do not land either.
            break;
        }
        failed = change.stage(path, content, hash);
        if (!failed.ok)
            break;
        // Added only after a good stage, so that entry n here is the n-th staged file, as
        // staged_inode(n) below relies on.
        pending.push_back({path, hash, content.size()});
        file.text = TextBuffer();  // staged: its bytes are on disk
    }
    if (failed.ok && !change.empty()) {
        // Checked again once the files are staged, just before they land.
        failed = change.commit(
            [&]() -> std::optional<std::string> {
                // The path returned names the file found changed; no value means that none was.
                for (const Pending& file : pending)
                    if (changed_since_seen(file.path))
                        return file.path;
                return std::nullopt;
            },
            [&](const std::string&, const struct stat& displaced) {
                // The move itself changed the displaced file's change time.
                const auto seen = pending.size() == 1 ? seen_.find(pending.front().path) : seen_.end();
                // The closer look is for a save of one file whose identity is known: device,
                // inode, size and modification time must match, while the change time is left out.
                return seen == seen_.end() ||
                       (seen->second.device == displaced.st_dev && seen->second.inode == displaced.st_ino &&
                        seen->second.size == displaced.st_size &&
                        FileIdentity::same_time(seen->second.modified, displaced.st_mtim));
            });
        if (!change.changed_elsewhere().empty())
            changed_elsewhere = change.changed_elsewhere();
    }
    // After a failure written_ is forgotten, so the next save cannot skip these files on old
    // knowledge. seen_ and base_ stay, and so another program's change is still noticed.
    for (size_t n = 0; n < pending.size(); ++n) {
        const Pending& file = pending[n];
        if (failed.ok)
            remember(file.path, file.hash, file.size, change.staged_inode(n));
        else
            written_.erase(file.path);
    }
    if (!failed.ok)
        outcome.outdated.clear();  // nothing of the save landed: asked about first
    return failed;
}

bool DataWriter::changed_since_seen(const std::string& path) const
{
    // Only another program's bytes are kept from being overwritten: a file
    // removed, or a folder in the way (which the write itself refuses), is not.
    const auto found = seen_.find(path);
    struct stat now {};
    // A path without an entry in seen_ gives false: there is no earlier look to compare it with.
    return found != seen_.end() && ::stat(path.c_str(), &now) == 0 && S_ISREG(now.st_mode) &&
           identify_file(path) != found->second;
}

std::array<bool, kDataFileCount> DataWriter::compare(const SaveRequest& request)
{
    // Each list is written out in pieces against its file, so neither is
    // held whole; the first save of a list that matches checks its file again.
    std::array<bool, kDataFileCount> differs{};
    const std::vector<std::string> files = paths_.data_files();
    for (size_t i = 0; i < kDataFileCount; ++i) {
        // A list that is not compared keeps its false in differs.
        if (!request.lists[i] || request.keep_untouched.contains(files[i]))
            continue;
        const RecordList& list = *request.lists[i];
        differs[i] = !file_holds_pieces(files[i], [&list](const std::function<bool(std::string_view)>& piece) {
            return write_json_list_in_pieces(list, piece);
        });
    }
    return differs;
}

bool DataWriter::still_written(const std::string& path, std::uint64_t hash, std::size_t size) const
{
    const auto found = written_.find(path);
    if (found == written_.end())
        return false;
    const Written& w = found->second;
    struct stat now {};
    // Equal bytes are not enough: the file on disk must also be the one written here. The change
    // time catches a rewrite in place whose modification time was set back afterwards.
    return w.hash == hash && w.size == size && ::stat(path.c_str(), &now) == 0 && S_ISREG(now.st_mode) &&
           static_cast<std::size_t>(now.st_size) == size && now.st_dev == w.device && now.st_ino == w.inode &&
           FileIdentity::same_time(now.st_mtim, w.modified) && FileIdentity::same_time(now.st_ctim, w.changed);
}

void DataWriter::remember(const std::string& path, std::uint64_t hash, std::size_t size, ino_t staged)
{
    struct stat now {};
    if (::stat(path.c_str(), &now) != 0) {
        written_.erase(path);
        seen_.erase(path);
        return;
    }
    // A staged inode of 0 means it is not known, and this check is passed over.
    if (staged != 0 && now.st_ino != staged) {
        // Replaced again in the moment after the rename: what stands is not
        // ours, and the next save must ask.
        written_.erase(path);
        // The identity recorded carries the staged inode, not the one found. With 50 staged and 51
        // standing there, changed_since_seen finds a difference at the next save.
        seen_[path] = FileIdentity{true, now.st_dev, staged, static_cast<off_t>(size), {}, {}};
        base_[path] = hash;
        return;
    }
    // The stat was made after the rename, so the change time kept here is the one still_written
    // will meet if nobody touches the file.
    written_[path] = {hash, size, now.st_dev, now.st_ino, now.st_mtim, now.st_ctim};
    // From the same look at the file: a second one could already see another program's.
    seen_[path] = FileIdentity{true, now.st_dev, now.st_ino, now.st_size, now.st_mtim, now.st_ctim};
    base_[path] = hash;
}

}  // namespace velmora
