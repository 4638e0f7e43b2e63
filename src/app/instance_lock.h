// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QLockFile>
#include <QString>

#include <memory>

namespace velmora {

class Prompts;

// One running Velmora per data folder: two would overwrite each other's
// saves. The lock is a file in the folder; one left by a process that died
// on this computer is taken over.
class InstanceLock {
public:
    explicit InstanceLock(const QString& folder);
    ~InstanceLock();
    InstanceLock(const InstanceLock&) = delete;
    InstanceLock& operator=(const InstanceLock&) = delete;

    struct Attempt {
        enum class Outcome {
            Taken,      // ours now (or no lock can be written here: nothing to guard)
            Running,    // a live Velmora on this computer holds it
            Elsewhere,  // held from another computer, or by a lock that cannot be read or checked
            NotAFile,   // something else has the lock's name
        } outcome = Outcome::Taken;
        QString text;  // what to tell the user, when not taken
    };
    Attempt acquire();
    // Removes the lock the user chose to open the folder past, and takes it.
    bool take_over();
    // Removes the lock when it is still this process's own; one that a copy
    // opened past it wrote in its place is left to that copy.
    void release();

    static constexpr const char* kFileName = ".velmora.lock";

private:
    QString folder_;
    QString path_;  // of the lock file
    std::unique_ptr<QLockFile> lock_;
};

// Takes the data folder's lock at start, asking the user where a lock may
// be left over; says why not in an error box (and on standard error) when
// Velmora must not start. True when the start may go on.
bool lock_data_folder(InstanceLock& lock, Prompts& prompts);

}  // namespace velmora
