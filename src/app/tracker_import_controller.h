// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>
#include <QString>

#include <functional>
#include <future>
#include <memory>

#include "dialogs/dialog_context.h"

namespace velmora {

class KeptSettings;
struct ImportTable;

// Bringing a collection in from another tracker's export: the file chosen
// and read off the window's thread, then the mapping and preview dialog,
// with the presets the user kept in settings.json.
class TrackerImportController {
public:
    struct Hooks {
        std::function<DialogContext()> dialog_context;
        std::function<void(const QString&)> set_status;
    };
    TrackerImportController(QObject* receiver, KeptSettings& settings, Hooks hooks)
        : receiver_(receiver), settings_(settings), hooks_(std::move(hooks))
    {
    }
    // A file still being read is waited for: its answer names this room.
    ~TrackerImportController();
    TrackerImportController(const TrackerImportController&) = delete;
    TrackerImportController& operator=(const TrackerImportController&) = delete;

    // Asks for the file, then opens the dialog once it is read.
    void import_from_tracker();
    // The file read and its dialog opened; false (the reason shown) when it cannot be read.
    bool open_file(const QString& path);
    // Opens the dialog on a table already read.
    void show_dialog(const QString& path, std::shared_ptr<const ImportTable> table);

private:
    QObject* receiver_;
    KeptSettings& settings_;
    Hooks hooks_;
    std::future<void> reading_;
};

// A CSV or XLSX file as an import's table (XLSX by its name or its ZIP
// signature); a CSV of more than this many bytes is refused.
inline constexpr size_t kMostImportBytes = 512u * 1024 * 1024;
ImportTable read_import_file(const std::string& path);

}  // namespace velmora
