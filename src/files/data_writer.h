// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <sys/stat.h>

#include <array>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <future>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "files/data_files.h"
#include "files/file_io.h"
#include "json/text_buffer.h"

namespace velmora {

// One save: the collection, custom items, price history and sales to write,
// in that order; an empty pointer leaves that file as it is, and so do the
// files named in keep_untouched.
struct SaveRequest {
    std::array<std::shared_ptr<const RecordList>, kDataFileCount> lists;
    std::set<std::string> keep_untouched;
    // Borrowed lists that their owner goes on changing: held while they are
    // read, so a change waits only while they are written out in memory,
    // never for the disk.
    std::mutex* lists_lock = nullptr;
};

// A list the caller keeps unchanged until its save is written, not copied.
inline std::shared_ptr<const RecordList> borrowed(const RecordList& list)
{
    return std::shared_ptr<const RecordList>(std::shared_ptr<const RecordList>(), &list);
}

struct SaveOutcome {
    std::uint64_t number = 0;  // saves are numbered 1, 2, ... in the order asked for
    FileResult result;
    std::array<bool, kDataFileCount> differs{};  // adopt's answer
    // A file another program changed since it was last read or written
    // here, whose list this window changed too: the save replaced nothing.
    std::string changed_elsewhere;
    // Files another program changed whose lists this window did not change
    // (they still write the bytes last read or written here): left as the
    // other program wrote them, to be read again; the rest of the save is written.
    std::vector<std::string> outdated;
};

// Serialises and writes the data files on a thread of its own, one save after
// another in the order they were asked for; a save of several files lands
// whole or not at all (FileTransaction). A file that another program
// replaced or changed since this writer last read or wrote it is never
// overwritten unless the save says so. A file whose new bytes are those this
// writer last put there, and which is still the file it wrote, is not written
// again: its inode and modification time stay.
class DataWriter {
public:
    // report is told the outcome of each queued save, on the writer's thread.
    DataWriter(DataPaths paths, std::function<void(const SaveOutcome&)> report);
    // Writes every save still queued, then ends the thread.
    ~DataWriter();
    DataWriter(const DataWriter&) = delete;
    DataWriter& operator=(const DataWriter&) = delete;

    // Returns at once; the outcome goes to report.
    void queue(SaveRequest request);
    // Writes after every save queued before it and returns the outcome; its
    // lists may be borrowed.
    SaveOutcome save_now(SaveRequest request);
    // Returns when every save asked for so far is written.
    void wait();
    // Returns when every file write asked for so far is done; a comparison
    // queued after the last of them may still run.
    void wait_for_writes();
    // After a load, in turn with the saves and without waiting: forgets what
    // this writer wrote of the files whose lists it is given (they may have
    // been replaced since) and tells,
    // through the future's differs, which lists would write other bytes than
    // their files hold. Borrowed lists must stay unchanged until it answers.
    // read_as: each file as the load found it, for the check that nobody
    // else replaced it before a save.
    std::future<SaveOutcome> adopt_later(SaveRequest request, std::map<std::string, FileIdentity> read_as = {});
    // In turn with the saves: the file as it is now counts as the one this
    // writer last read, so the next save replaces another program's version
    // of it (the user chose to keep their own).
    void accept_as_read(const std::string& path);
    // The same as queue, returning the save's number, for waiting_to_start.
    std::uint64_t hand_over(SaveRequest request);
    // The save has not begun to read its lists: a change made to borrowed
    // lists now is written by it.
    bool waiting_to_start(std::uint64_t number);
    // A save in turn with the others whose outcome the future gives (and
    // report is not told); borrowed lists stay unchanged until it answers.
    std::future<SaveOutcome> save_later(SaveRequest request);
    // Writes a file of its own (the daily archive) in turn with the saves;
    // done is told the outcome on the writer's thread.
    void queue_write(std::function<FileResult()> write, std::function<void(const FileResult&)> done);

    // A write held back until a save that may replace guarded is asked for,
    // or anything else but a save, or wait(), release_held() or the end of
    // this writer, whichever comes first: saves that leave guarded as it is go
    // ahead of it. The start-up backup's copy of a large collection waits so
    // for the first price cycle's save, and still copies the file as it was.
    void hold_write(std::string guarded, std::function<FileResult()> write,
                    std::function<void(const FileResult&)> done);
    void release_held();

private:
    enum class Task { Save, Adopt, Write, Accept };
    struct Job {
        std::uint64_t number = 0;
        SaveRequest request;
        Task task = Task::Save;
        std::promise<SaveOutcome>* done = nullptr;  // set when the caller waits
        std::shared_ptr<std::promise<SaveOutcome>> later;  // set when the answer is fetched later
        std::function<FileResult()> write;
        std::function<void(const FileResult&)> written;
        std::map<std::string, FileIdentity> read_as;  // Adopt
        std::string path;                             // Accept
    };
    struct Written {
        std::uint64_t hash = 0;
        std::size_t size = 0;
        dev_t device = 0;
        ino_t inode = 0;
        struct timespec modified {};
        struct timespec changed {};
    };

    std::uint64_t push(Job job);
    // Under the lock: numbers the job and puts it last in the queue.
    std::uint64_t enqueue(Job job);
    void enqueue_held();
    bool may_replace(const Job& job, const std::string& path) const;
    void run();
    // Each file the request writes, in order, with its new bytes.
    struct FileText {
        std::string path;
        TextBuffer text;
    };
    std::vector<FileText> texts_of(const SaveRequest& request);
    FileResult write(const SaveRequest& request, SaveOutcome& outcome);
    bool changed_since_seen(const std::string& path) const;
    std::array<bool, kDataFileCount> compare(const SaveRequest& request);
    SaveOutcome ask(SaveRequest request, Task task);
    std::future<SaveOutcome> ask_later(SaveRequest request, Task task);
    bool still_written(const std::string& path, std::uint64_t hash, std::size_t size) const;
    // staged: the inode of the file renamed into place, when known.
    void remember(const std::string& path, std::uint64_t hash, std::size_t size, ino_t staged = 0);

    const DataPaths paths_;
    const std::function<void(const SaveOutcome&)> report_;
    std::mutex mutex_;
    std::condition_variable changed_;
    std::deque<Job> jobs_;
    std::optional<Job> held_;
    std::string held_guard_;  // the file the held write reads
    std::uint64_t asked_ = 0;
    std::uint64_t finished_ = 0;
    std::uint64_t started_ = 0;
    std::uint64_t last_write_ = 0;  // the newest job that writes files
    bool stopping_ = false;
    std::map<std::string, Written> written_;  // the writer thread's own
    std::map<std::string, FileIdentity> seen_;  // each file as last read or written here
    // The digest of the bytes each list wrote when its file was last read or
    // written here: a list that still writes them was not changed here.
    std::map<std::string, std::uint64_t> base_;
    std::thread thread_;
};

}  // namespace velmora
