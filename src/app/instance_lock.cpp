// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/instance_lock.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSysInfo>

#include <sys/stat.h>

#include <iostream>
#include <vector>

#include "platform/prompts.h"
#include "files/file_io.h"

namespace velmora {

// Keeps a second process from writing to the same data folder by holding a QLockFile in it. At
// start lock_data_folder calls acquire and turns the outcome into a yes or no: only Elsewhere lets
// the user choose, and choosing to go on runs take_over, which removes the file and acquires
// again. The destructor calls release, which deletes the file only while it still names this
// process.
InstanceLock::InstanceLock(const QString& folder)
    : folder_(folder), path_(QDir(folder).filePath(QString::fromLatin1(kFileName))),
      lock_(std::make_unique<QLockFile>(path_))
{
    // Only a lock whose process is gone is stale, however long the holder runs.
    lock_->setStaleLockTime(0);
}

InstanceLock::~InstanceLock()
{
    release();
}

InstanceLock::Attempt InstanceLock::acquire()
{
    using Outcome = Attempt::Outcome;
    const QString shown_folder = QDir::toNativeSeparators(folder_);
    struct stat info {};
    // lstat examines the name itself, so a symbolic link is refused here too, even one that points
    // to a regular file. When nothing has the name yet, lstat fails and the code goes on to create
    // the lock.
    if (::lstat(QFile::encodeName(path_).constData(), &info) == 0 && !S_ISREG(info.st_mode))
        return {Outcome::NotAFile,
                QStringLiteral("Velmora cannot start: '%1' in this folder (%2) is not a file. Remove it and start "
                               "Velmora again.")
                    .arg(QString::fromLatin1(kFileName), shown_folder)};
    // A timeout of 0 makes the attempt without waiting for a holder. A lock left by a process that
    // died on this computer is replaced inside this call, so it never reaches the messages below.
    if (lock_->tryLock(0)) {
        ::chmod(QFile::encodeName(path_).constData(), kPrivateFileMode);
        return {};
    }
    // A folder where no lock can be written (read-only media) is not a second
    // instance; the saves report their own failures there.
    if (lock_->error() != QLockFile::LockFailedError)
        return {};

    // The holder writes the file when it takes the lock, so the modification time tells since when
    // it has been held.
    const QString since = QFileInfo(path_).lastModified().toString(QStringLiteral("yyyy-MM-dd HH:mm"));
    qint64 pid = 0;
    QString host;
    QString application;
    if (!lock_->getLockInfo(&pid, &host, &application))
        return {Outcome::Elsewhere,
                QStringLiteral("This folder (%1) holds a lock, '%2', from %3 that cannot be read, so Velmora cannot "
                               "tell whether it is running here.\n\nIf no Velmora has this folder open, you can open "
                               "it anyway.")
                    .arg(shown_folder, QString::fromLatin1(kFileName), since)};
    // A process number means something only on the computer that gave it out. For another host
    // nothing here can tell whether the holder still runs, so the user decides.
    if (host != QSysInfo::machineHostName())
        return {Outcome::Elsewhere,
                QStringLiteral("This folder (%1) was opened by Velmora on computer '%2' since %3.\n\nIf Velmora is no "
                               "longer running there (a folder synced between computers, or copied back from a "
                               "backup), you can open it anyway. If it is, the two would overwrite each other's "
                               "changes.")
                    .arg(shown_folder, host, since)};
    return {Outcome::Running,
            QStringLiteral("Velmora is already running in this folder (%1), on computer '%2' since %3.")
                .arg(shown_folder, host, since)};
}

bool InstanceLock::take_over()
{
    // The result is not needed: if the file stays, or another process locks the folder first,
    // acquire reports it.
    lock_->removeStaleLockFile();
    return acquire().outcome == Attempt::Outcome::Taken;
}

void InstanceLock::release()
{
    // After an earlier release lock_ is either unlocked or null, so calling this again does
    // nothing.
    if (!lock_ || !lock_->isLocked())
        return;
    qint64 pid = 0;
    QString host;
    QString application;
    // Both number and host must match, since another computer may have a process with the same
    // number.
    if (lock_->getLockInfo(&pid, &host, &application) && pid == QCoreApplication::applicationPid() &&
        host == QSysInfo::machineHostName()) {
        lock_->unlock();
        return;
    }
    // QLockFile removes the file when it goes, so it is kept, never destroyed.
    static std::vector<std::unique_ptr<QLockFile>>* const let_go = new std::vector<std::unique_ptr<QLockFile>>;
    // The list is allocated and never freed, so not even static destruction at exit runs the
    // locks' destructors. From here on lock_ is null, and acquire must not be called again.
    let_go->push_back(std::move(lock_));
}

bool lock_data_folder(InstanceLock& lock, Prompts& prompts)
{
    using Outcome = InstanceLock::Attempt::Outcome;
    const InstanceLock::Attempt attempt = lock.acquire();
    switch (attempt.outcome) {
    case Outcome::Taken:
        return true;
    case Outcome::Elsewhere:
        if (prompts.question_with(nullptr, QStringLiteral("Folder In Use?"), attempt.text,
                                  QStringLiteral("Open Anyway"))) {
            if (lock.take_over())
                return true;
            const QString failed = QStringLiteral("Velmora cannot start: the lock '%1' could not be replaced.")
                                       .arg(QString::fromLatin1(InstanceLock::kFileName));
            std::cerr << failed.toStdString() << std::endl;
            prompts.error(nullptr, QStringLiteral("Error"), failed);
        }
        return false;
    case Outcome::Running:
    case Outcome::NotAFile:
        std::cerr << attempt.text.toStdString() << std::endl;
        prompts.error(nullptr, QStringLiteral("Error"), attempt.text);
        return false;
    }
    return false;
}

}  // namespace velmora
