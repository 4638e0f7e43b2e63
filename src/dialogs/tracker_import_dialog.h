// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDialog>

#include <functional>
#include <memory>
#include <vector>

#include "dialogs/dialog_context.h"
#include "imports/import_mapping.h"
#include "imports/import_table.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;
class QTableView;
class QTableWidget;

namespace velmora {

class ImportPreviewModel;

struct TrackerImportSetup {
    QString file_name;  // shown as plain text
    std::shared_ptr<const ImportTable> table;
    std::vector<ImportPreset> presets;  // the built-in ones, then those kept
    std::function<void(const std::string& name, JsonValue record)> keep_preset;
};

// Brings another tracker's file in: the preset, a table mapping each of the
// file's columns to a field, the units, prices and dates said, and a preview
// of every row as it would be stored, worked out off the window's thread;
// nothing changes until "Import N holdings" adds the chosen rows as one
// change.
class TrackerImportDialog final : public QDialog {
    Q_OBJECT
public:
    TrackerImportDialog(const DialogContext& context, TrackerImportSetup setup);
    ~TrackerImportDialog() override;

    void choose_preset(int index);
    // Works out the preview again from the mapping and options shown.
    void remap();
    bool preview_ready() const { return shown_generation_ == generation_; }
    const ImportMapping& mapping() const { return mapping_; }
    bool keep_preset(const QString& name);
    // Makes the chosen rows' records on a thread, then adds them as one
    // change and closes; false when there is nothing to import yet.
    bool import_chosen();
    bool importing() const { return importing_; }

private:
    void build();
    void fill_mapping();
    void read_options();
    void show_options();
    void update_summary();
    void add_imported(RecordList rows, RecordList made);

    DialogContext ctx_;
    TrackerImportSetup setup_;
    ImportMapping mapping_;
    QComboBox* preset_ = nullptr;
    QTableWidget* columns_ = nullptr;
    QComboBox* unit_ = nullptr;
    QCheckBox* fine_ = nullptr;
    QCheckBox* total_ = nullptr;
    QComboBox* currency_ = nullptr;
    QComboBox* dates_ = nullptr;
    QTableView* preview_view_ = nullptr;
    ImportPreviewModel* model_ = nullptr;
    QLabel* summary_ = nullptr;
    QPushButton* import_ = nullptr;
    int generation_ = 0, shown_generation_ = -1;
    bool filling_ = false;
    bool importing_ = false;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace velmora
