// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

#include <memory>
#include <optional>
#include <string>

#include "app/changed_files_controller.h"
#include "app/charts_controller.h"
#include "app/database_controller.h"
#include "app/display_state.h"
#include "app/exports_controller.h"
#include "app/history_controller.h"
#include "app/items_controller.h"
#include "app/kept_settings.h"
#include "app/maintenance_controller.h"
#include "app/platform_seams.h"
#include "app/prices_controller.h"
#include "app/sales_controller.h"
#include "app/locations_controller.h"
#include "app/disposals_controller.h"
#include "app/tracker_import_controller.h"
#include "app/settings_controller.h"
#include "app/undo_controller.h"
#include "app/vault_controller.h"
#include "app/wired_actions.h"
#include "collection/collection.h"
#include "collection/save_reports.h"
#include "dialogs/dialog_context.h"

class QAction;
class QMainWindow;
class QObject;
class QTabWidget;

namespace velmora {

class Desktop;
class PortfolioTab;
class Prompts;
struct SaveOutcome;

// The window, its menus and tabs, the collection and the rooms that act on
// it, wired together. Each room owns its state and its operations; this
// object saves and redraws when the collection or the display state changes.
class Velmora final : public CollectionListener {
public:
    // Throws std::runtime_error when a data folder cannot be created.
    Velmora(QMainWindow* root, Platform platform);
    ~Velmora() override;
    Velmora(const Velmora&) = delete;
    Velmora& operator=(const Velmora&) = delete;

    void load_all_data();
    // Writes the data files before it returns; shows the error box and
    // returns false when a file cannot be written.
    bool save_all_data();
    // Returns when every save asked for is written and reported.
    void finish_saves();
    // A change to the collection that is neither saved nor shown at once:
    // the next price cycle's save writes it and its refresh rebuilds the table.
    void note_collection_changed();
    void on_collection_changed(const Change& change) override;
    void refresh_display();
    // The table at the newest prices when only the prices changed since it
    // was built: values, gains and totals in place.
    void refresh_values();

    // The lists, their files and every change of them.
    Collection& collection() { return collection_; }
    const DisplayState& display() const { return display_.state(); }
    PortfolioTab* portfolio() const { return portfolio_; }
    PricesController& prices() { return prices_; }
    ItemsController& items() { return items_; }
    SalesController& sales() { return sales_; }
    LocationsController& locations() { return locations_; }
    DisposalsController& disposals() { return disposals_; }
    TrackerImportController& tracker_import() { return tracker_import_; }
    DatabaseController& database() { return database_; }
    HistoryController& history() { return history_; }
    SettingsController& settings() { return settings_; }
    UndoController& undo_redo() { return undo_; }
    ExportsController& exports() { return exports_; }
    ChartsController& charts() { return charts_; }
    MaintenanceController& maintenance() { return maintenance_; }

private:
    // Prints a failure and returns its description.
    std::optional<std::string> create_backup();
    void set_status(const QString& text);
    QString status() const;
    // What the dialogs are given in place of this object.
    DialogContext dialog_context();
    void report_save(const SaveOutcome& outcome, bool in_background);
    // The totals text a refresh set, followed by what saves keep saying.
    void add_storage_note();
    // Everything on screen that shows the display state follows a change of it.
    void on_display_change(DisplayChange what, const DisplayState& before);
    void create_widgets();
    void create_menu_bar();
    void setup_main_tab();

    QMainWindow* const root_;
    Platform platform_;
    // Declared before the collection: its writer's reports are posted to this
    // object, so the writer ends (writing what is queued) first.
    std::unique_ptr<QObject> save_reports_;
    Collection collection_;
    Display display_;
    KeptSettings kept_;
    WiredActions actions_;
    SettingsController settings_;
    PricesController prices_;
    VaultController vault_;
    ChangedFilesController changed_files_;
    ExportsController exports_;
    MaintenanceController maintenance_;
    ChartsController charts_;
    ItemsController items_;
    SalesController sales_;
    LocationsController locations_;
    DisposalsController disposals_;
    TrackerImportController tracker_import_;
    DatabaseController database_;
    HistoryController history_;
    UndoController undo_;

    QTabWidget* notebook_ = nullptr;
    PortfolioTab* portfolio_ = nullptr;
    QAction* discreet_action_ = nullptr;
    // What the status line keeps saying about saves until they succeed.
    SaveReports save_notes_;
    // What the start did to the files (made them private), shown for a while.
    QString start_note_;
    bool table_stale_ = false;
};

}  // namespace velmora
