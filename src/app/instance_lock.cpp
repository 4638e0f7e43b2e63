// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/instance_lock.h"

#include <QDir>

namespace velmora {

InstanceLock::InstanceLock(const QString& folder)
    : folder_(folder), lock_(QDir(folder).filePath(QString::fromLatin1(kFileName)))
{
    // Only a lock whose process is gone is stale, however long the holder runs.
    lock_.setStaleLockTime(0);
}

InstanceLock::~InstanceLock()
{
    release();
}

std::optional<QString> InstanceLock::acquire()
{
    if (lock_.tryLock(0))
        return std::nullopt;
    // A folder where no lock can be written (read-only media) is not a second
    // instance; the saves report their own failures there.
    if (lock_.error() != QLockFile::LockFailedError)
        return std::nullopt;
    return QStringLiteral("Velmora is already running in this folder (%1).").arg(QDir::toNativeSeparators(folder_));
}

void InstanceLock::release()
{
    if (lock_.isLocked())
        lock_.unlock();
}

}  // namespace velmora
