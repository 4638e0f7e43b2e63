// SPDX-License-Identifier: GPL-3.0-or-later
// A data file that another program (a second Velmora opened anyway, a sync
// tool, an editor) changed since this window read or saved it.
#include <QMetaObject>
#include <QWidget>

#include <ctime>
#include <filesystem>

#include "app/changed_files_controller.h"

#include "collection/collection.h"
#include "collection/save_reports.h"
#include "platform/prompts.h"
#include "files/backup.h"
#include "files/console.h"

namespace velmora {

// Settles conflicts between this window's lists and files changed on disk. Both public calls only
// post their work to context's event loop and return, so the lists are not replaced while the
// caller is still working on them. The posted work then reloads through the hooks, reads single
// files again through the collection, or keeps the other version as a backup and saves over it.
// Posted calls hold a pointer to this object, so it must live until they have run or context is
// gone.
ChangedFilesController::ChangedFilesController(QWidget* parent, Prompts& prompts, Collection& collection,
                                               QObject* context, Hooks hooks)
    : parent_(parent), prompts_(prompts), collection_(collection), context_(context), hooks_(std::move(hooks))
{
}

void ChangedFilesController::ask_about(const std::string& file)
{
    if (asking_)
        return;
    // Set before posting, not inside the posted call, so two reports in a row still lead to one
    // question.
    asking_ = true;
    // Asked once the save that found it is told: a reload must not run inside a change.
    QMetaObject::invokeMethod(
        context_,
        [this, file] {
            const bool reload = prompts_.choose(parent_, QStringLiteral("File Changed Elsewhere"),
                                                QString::fromStdString(changed_elsewhere_text(file)),
                                                QStringLiteral("Reload"), QStringLiteral("Keep Mine"));
            if (reload) {
                hooks_.reload();
                hooks_.set_status(QStringLiteral("Reloaded: ") + QString::fromStdString(file) +
                                  QStringLiteral(" as the other program left it"));
            } else {
                keep_mine_over(file);
            }
            // Cleared only after the reload or save is done, so a report that arrives during
            // either opens no second question.
            asking_ = false;
        },
        Qt::QueuedConnection);
}

void ChangedFilesController::read_again(const std::vector<std::string>& files)
{
    // Queued: a save's report may come inside a change.
    QMetaObject::invokeMethod(
        context_,
        [this, files] {
            // The lists are read before redraw, which shows them as they are. The file names were
            // captured by value, since the caller has returned by now.
            for (const std::string& line : collection_.read_again(files))
                print_line(line);
            hooks_.redraw();
            std::string names;
            // Joins the names with commas: a.json and b.json become "a.json, b.json".
            for (const std::string& file : files)
                names += (names.empty() ? "" : ", ") + file;
            hooks_.set_status(
                QString::fromStdString("Read again as another program left them (unchanged here): " + names));
        },
        Qt::QueuedConnection);
}

// The order matters: finish running saves, copy the other version, and only then write over it.
// Finishing first keeps a save still under way from changing the file before or during the copy.
void ChangedFilesController::keep_mine_over(const std::string& file)
{
    hooks_.finish_saves();
    // Only the bare file name goes into the backup's name, so a data file in another directory
    // still gets its copy directly in the backup folder.
    const std::string kept = (std::filesystem::path(collection_.paths().backup_dir) /
                              backup_name(std::time(nullptr), std::filesystem::path(file).filename().string()))
                                 .string();
    std::error_code ec;
    // If the other program deleted the file, there is nothing to copy and the save goes ahead.
    if (std::filesystem::exists(file, ec)) {
        if (auto error = copy_with_times(file, kept)) {
            print_line("Backup failed: " + *error);
            prompts_.error(parent_, QStringLiteral("Error"),
                           QStringLiteral("The other version of %1 could not be kept, so it was not replaced: %2")
                               .arg(QString::fromStdString(file), QString::fromStdString(*error)));
            // Leaves before anything is marked or written, so the other version stays in place
            // when it could not be copied.
            return;
        }
    }
    // Must come before the save, which would otherwise meet the same outside change again.
    collection_.accept_as_read(file);
    // Marks all the lists, so the save writes them even where this window has no new edits.
    collection_.mark_unsaved(true, true, true);
    if (hooks_.save_all())
        hooks_.set_status(
            QString::fromStdString("Saved this window's data; the other version of " + file + " is in " + kept));
}

}  // namespace velmora
