// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QLockFile>
#include <QString>

#include <optional>

namespace velmora {

class Prompts;

// One running Velmora per data folder: two would overwrite each other's
// saves. The lock is a file in the folder; one left by a process that died
// is taken over.
class InstanceLock {
public:
    explicit InstanceLock(const QString& folder);
    ~InstanceLock();
    InstanceLock(const InstanceLock&) = delete;
    InstanceLock& operator=(const InstanceLock&) = delete;

    // Takes the lock. When another running instance holds it, returns the
    // line that tells the user so.
    std::optional<QString> acquire();
    void release();

    static constexpr const char* kFileName = ".velmora.lock";

private:
    QString folder_;
    QLockFile lock_;
};

}  // namespace velmora
