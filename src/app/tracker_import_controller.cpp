// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/tracker_import_controller.h"

#include <QFileInfo>

#include <future>

#include "app/kept_settings.h"
#include "collection/collection.h"
#include "dialogs/tracker_import_dialog.h"
#include "files/file_io.h"
#include "imports/xlsx_table.h"
#include "platform/prompts.h"

namespace velmora {

// Reads a tracker's file into an ImportTable and opens the import dialog on it. The menu command
// reads on a separate thread and queues the dialog back to the receiver's thread, while
// open_file() does both in the calling thread. A failed read travels inside the table as its
// error, which show_dialog() reports instead of opening the dialog.
ImportTable read_import_file(const std::string& path)
{
    ImportTable table;
    std::string text;
    bool too_large = false;
    const ReadResult read = read_regular_file(path, [&](std::string_view piece) {
        if (text.size() + piece.size() > kMostImportBytes) {
            too_large = true;
            return false;
        }
        text.append(piece);
        return true;
    });
    if (too_large) {
        table.error = "the file is larger than " + std::to_string(kMostImportBytes / (1024 * 1024)) + " MiB";
        return table;
    }
    if (!read.ok) {
        table.error = read.error;
        return table;
    }
    if (text.starts_with("PK\x03\x04") || QFileInfo(QString::fromStdString(path)).suffix().toLower() == QStringLiteral("xlsx"))
        return read_import_xlsx(path);
    return read_import_csv(text);
}

TrackerImportController::~TrackerImportController()
{
    // A future that never held a read must not be waited on, hence the test.
    if (reading_.valid())
        reading_.wait();
}

void TrackerImportController::import_from_tracker()
{
    const DialogContext context = hooks_.dialog_context();
    const QString path = context.prompts.open_file(
        context.root, QStringLiteral("Import from Another Tracker"),
        QStringLiteral("Spreadsheets (*.csv *.xlsx);;CSV files (*.csv);;Excel workbooks (*.xlsx);;All files (*.*)"));
    if (path.isEmpty())
        return;
    hooks_.set_status(QStringLiteral("Reading %1...").arg(QFileInfo(path).fileName()));
    // An earlier read is finished before the next one starts, so two large files are not held in
    // memory by overlapping reads.
    if (reading_.valid())
        reading_.wait();
    // Read on a thread of its own: a large file never freezes the window.
    reading_ = std::async(std::launch::async, [this, path, receiver = receiver_] {
        // The table is shared, not copied, on its way to the other thread, and const because
        // nobody changes it after reading.
        auto table = std::make_shared<const ImportTable>(read_import_file(path.toStdString()));
        QMetaObject::invokeMethod(receiver, [this, path, table] { show_dialog(path, table); }, Qt::QueuedConnection);
    });
}

bool TrackerImportController::open_file(const QString& path)
{
    // The pointer is kept here as well, since the error is looked at again after show_dialog() has
    // taken its share.
    auto table = std::make_shared<const ImportTable>(read_import_file(path.toStdString()));
    show_dialog(path, table);
    return !table->error;
}

void TrackerImportController::show_dialog(const QString& path, std::shared_ptr<const ImportTable> table)
{
    const DialogContext context = hooks_.dialog_context();
    if (table->error) {
        hooks_.set_status(QString());
        context.prompts.error(context.root, QStringLiteral("Import Error"),
                              QStringLiteral("Could not read %1: %2")
                                  .arg(QFileInfo(path).fileName(), QString::fromStdString(*table->error)));
        return;
    }
    // The built-in presets come first, then the user's; a kept record that does not make a preset
    // is left out.
    std::vector<ImportPreset> presets = builtin_presets();
    for (const auto& [name, record] : settings_->import_presets())
        if (auto preset = preset_of_record(name, record))
            presets.push_back(std::move(*preset));
    TrackerImportSetup setup{QFileInfo(path).fileName(), std::move(table), std::move(presets),
                             [this](const std::string& name, JsonValue record) {
                                 // Runs when the dialog saves a preset, after this method has
                                 // returned: first set, then kept.
                                 settings_->set_import_preset(name, std::move(record));
                                 settings_.keep_chosen();
                             }};
    hooks_.set_status(QString());
    auto* dialog = new TrackerImportDialog(context, std::move(setup));
    dialog->show();
}

}  // namespace velmora
