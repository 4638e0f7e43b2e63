// SPDX-License-Identifier: GPL-3.0-or-later
// A data file that another program (a second Velmora opened anyway, a sync
// tool, an editor) changed since this window read or saved it.
#include <QMainWindow>
#include <QMetaObject>

#include <ctime>
#include <filesystem>

#include "app/velmora.h"
#include "collection/save_reports.h"
#include "platform/prompts.h"
#include "store/backup.h"
#include "store/console.h"

namespace velmora {

// Deals with data files that another program has changed on disk. One path asks the user and
// either reloads or keeps this window's data; the other reads the given files again without asking
// and names them in the status line. Both post their work to save_reports_, so it runs from the
// event loop after the change or save that led to it has returned. Keeping this window's data
// copies the other version to the backup folder before the save replaces it.
void Velmora::ask_about_changed_file(const std::string& file)
{
    // One question at a time. The flag stays set until the answer has been carried out, so a
    // report that comes during the save in keep_mine_over opens no second box.
    if (asking_about_changed_file_)
        return;
    asking_about_changed_file_ = true;
    // Asked once the save that found it is told: a reload must not run inside a change.
    QMetaObject::invokeMethod(
        save_reports_.get(),
        [this, file] {
            const bool reload = platform.prompts.choose(root, QStringLiteral("File Changed Elsewhere"),
                                                        QString::fromStdString(changed_elsewhere_text(file)),
                                                        QStringLiteral("Reload"), QStringLiteral("Keep Mine"));
            if (reload) {
                load_all_data();
                refresh_display();
                refresh_database_display();
                set_status(QStringLiteral("Reloaded: ") + QString::fromStdString(file) +
                           QStringLiteral(" as the other program left it"));
            } else {
                keep_mine_over(file);
            }
            asking_about_changed_file_ = false;
        },
        Qt::QueuedConnection);
}

void Velmora::read_again(const std::vector<std::string>& files)
{
    // Queued: a save's report may come inside a change.
    QMetaObject::invokeMethod(
        save_reports_.get(),
        [this, files] {
            for (const std::string& line : collection.read_again(files))
                print_line(line);
            refresh_display();
            refresh_database_display();
            refresh_history();
            std::string names;
            for (const std::string& file : files)
                names += (names.empty() ? "" : ", ") + file;
            set_status(QString::fromStdString("Read again as another program left them (unchanged here): " + names));
        },
        Qt::QueuedConnection);
}

void Velmora::keep_mine_over(const std::string& file)
{
    // Saves already asked for must end first, or one could write to the file while it is being
    // copied.
    finish_saves();
    const std::string kept = (std::filesystem::path(paths.backup_dir) /
                              backup_name(std::time(nullptr), std::filesystem::path(file).filename().string()))
                                 .string();
    std::error_code ec;
    // A file that is gone has no other version to keep, so the copy is skipped.
    if (std::filesystem::exists(file, ec)) {
        if (auto error = copy_with_times(file, kept)) {
            print_line("Backup failed: " + *error);
            platform.prompts.error(root, QStringLiteral("Error"),
                                   QStringLiteral("The other version of %1 could not be kept, so it was not replaced: %2")
                                       .arg(QString::fromStdString(file), QString::fromStdString(*error)));
            // Leaving before accept_as_read and the save keeps the other version in place when it
            // could not be copied.
            return;
        }
    }
    collection.accept_as_read(file);
    // The lists here may be unchanged since the last save, so they are marked for save_all_data to
    // have something to write.
    collection.mark_unsaved(true, true, true);
    if (save_all_data())
        set_status(QString::fromStdString("Saved this window's data; the other version of " + file + " is in " + kept));
}

}  // namespace velmora
