// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

#include <cstdint>
#include <ctime>
#include <memory>
#include <optional>
#include <set>
#include <string>

#include "app/changed_files_controller.h"
#include "app/charts_controller.h"
#include "app/display_state.h"
#include "app/exports_controller.h"
#include "app/kept_settings.h"
#include "app/maintenance_controller.h"
#include "app/vault_controller.h"
#include "collection/collection.h"
#include "collection/save_reports.h"
#include "dialogs/dialog_context.h"
#include "ledger/rate_basis.h"
#include "ledger/settings_checks.h"
#include "prices/archive_schedule.h"
#include "prices/metal_prices.h"
#include "prices/price_fetch.h"
#include "present/chart_contents.h"
#include "store/daily_archive.h"
#include "store/data_files.h"
#include "store/settings_file.h"

class QAction;
class QDialog;
class QObject;
class QMainWindow;
class QPoint;
class QTabWidget;
class QWidget;

namespace velmora {

struct ArchiveFetch;
struct HistoryView;
class Desktop;
class PortfolioTab;
class PriceFeed;
struct PriceResult;
struct SaveOutcome;
class Prompts;

// The outside world the application talks to; tests hand in fakes.
struct Platform {
    Prompts& prompts;
    Desktop& desktop;
};

// Owns all state for the life of the process and offers one operation per
// user action. The widget work is delegated to the tabs and dialogs; every
// change of the holdings and custom items goes through the collection, which
// tells this object to save and redraw.
class Velmora final : public CollectionListener, public AppActions {
public:
    // Throws std::runtime_error when a data folder cannot be created.
    Velmora(QMainWindow* root, Platform platform);
    ~Velmora() override;
    Velmora(const Velmora&) = delete;
    Velmora& operator=(const Velmora&) = delete;

    // Storage.
    void load_all_data();
    // Writes the data files before it returns; shows the error box and
    // returns false when a file cannot be written.
    bool save_all_data();
    // A price cycle's save: the price history, and the collection when it
    // changed without a save, written on the writer's thread; a failure is
    // reported on this thread when it comes.
    void save_in_background();
    // Returns when every save asked for is written and reported.
    void finish_saves();
    // A change to the collection that is neither saved nor shown at once:
    // the next price cycle's save writes it and its refresh rebuilds the table.
    void note_collection_changed();
    // Prints a failure and returns its description.
    std::optional<std::string> create_backup();

    // Prices.
    void start_auto_refresh();
    void refresh_prices();
    void get_live_prices();
    void save_price_history(const PriceResult& result);
    void update_price_display(const PriceResult& result);
    // The price label for the newest result, in the current amount form.
    void show_price_label();
    std::optional<ShownPrices> shown_prices_;
    std::vector<std::string> price_notes_;  // the last cycle's held quotes
    bool no_source_answered_ = false;       // in the last cycle
    // The GUI thread's handling of one worker's result.
    void on_price_result(const PriceResult& result);

    // Items.
    void show_add_dialog() override;
    void edit_selected();
    void show_edit_dialog(size_t item_index);
    void open_invoice_file(const QString& path) override;
    void open_image_file(const QString& path) override;

    // Row actions.
    struct DragData {
        std::optional<std::string> item;  // ID text of the pressed row
        std::optional<int> index;         // its position in the table
    };
    void show_context_menu(int row, const QPoint& global_position);
    void view_invoice_selected(size_t item_index);
    void view_image_selected(size_t item_index);
    void view_invoice_of_selected();
    // Opens the grading service's page for the selected holding's certificate.
    void verify_selected_certificate();
    void view_image_of_selected();
    void on_drag_start(int row);
    void on_drag_motion() {}
    void on_drag_release(int row);
    void duplicate_selected();
    void delete_selected();
    void on_item_double_click();

    // The exports and the summary.
    ExportsController& exports() { return exports_; }

    // The Charts tab.
    ChartsController& charts() { return charts_; }

    // The daily price archive and the History tab.
    void load_daily_archive();
    // Starts a worker filling the archive when it is missing or old and no
    // fetch is running or waiting out an earlier failure.
    void update_daily_archive();
    void on_archive_fetched(const ArchiveFetch& fetched);
    // Draws the History tab when it is shown; otherwise when it is next shown.
    void refresh_history();

    // Custom items, import and dealer search.
    void refresh_database_display() override;
    void show_add_custom_item_dialog();
    void edit_custom_item();
    void show_edit_custom_item_dialog(size_t index);
    void delete_custom_item();
    void clear_all_custom_items();
    void import_items();
    void show_website_search();

    // Maintenance.
    std::optional<std::string> restore_collection(const RestorePlan& plan) override;
    // What the dialogs are given in place of this object.
    DialogContext dialog_context();
    void open_invoices_folder() override;
    // Backups, restore, invoice upkeep, sample data and the About box.
    MaintenanceController& maintenance() { return maintenance_; }
    void update_exchange_rates();
    // The price sources (velmora_prices.cpp): which are asked, as kept in
    // settings, and how each last answered, as the Settings tab lists it.
    void apply_source_choices();
    void set_source_enabled(size_t source, bool on);
    void test_sources();
    void show_source_states();
    // What the status line says of the prices: held quotes, stale prices.
    std::vector<std::string> price_notes() const;

    // The ledger (velmora_ledger.cpp): sales, the kept settings and the
    // exchange rates every figure uses.
    void load_settings();
    // Uses these rates from now on and keeps them for the next start.
    void adopt_rates(const RateBasis& basis);
    void record_sale_selected();
    void show_record_sale_dialog(size_t item_index);
    // Correcting recorded sales (velmora_sales.cpp): from the Sales table's
    // menu, or from the Tools menu for the sale selected there.
    void edit_sale_selected();
    void delete_sale_selected();
    void show_sales_menu(int row, const QPoint& global_position);
    void edit_sale(size_t sale_index);
    void delete_sale(size_t sale_index);
    std::optional<size_t> selected_sale_or_warn();
    double buy_back_percent(size_t metal) const;
    void set_buy_back_percent(size_t metal, double percent);
    // How amounts read on screen: the fixed form, or by the user's choice
    // grouped with the currency's own symbol. Files and exports keep the fixed form.
    MoneyFormat screen_money() const;
    bool readable_amounts() const { return settings_->readable_amounts(); }
    void set_readable_amounts(bool on);
    // Discreet mode: every amount on screen masked; files and exports keep them.
    bool discreet_mode() const { return settings_->discreet_mode(); }
    void set_discreet_mode(bool on);
    void show_discreet_mode();
    // The display currency and theme of this run, kept for the next start
    // while the Settings box asks for it.
    void choose_theme(const QString& theme);
    void set_keep_choices(bool on);
    void keep_choices();
    std::string theme_ = "Default";

    // Undo and Redo of the newest change of the holdings or custom items.
    void undo();
    void redo();
    void on_collection_changed(const Change& change) override;

    // Portfolio.
    void refresh_display();
    // The table at the newest prices when only the prices changed since it
    // was built: values, gains and totals in place.
    void refresh_values();
    void on_currency_change();
    MetalPrices get_live_prices_for_chart() const;
    void set_status(const QString& text) override;
    QString status() const;

    QMainWindow* const root;
    Platform platform;
    // The display currency and the rates in use.
    const DisplayState& display() const { return display_; }

private:
    // Declared before the collection: its writer's reports are posted to this
    // object, so the writer ends (writing what is queued) first.
    std::unique_ptr<QObject> save_reports_;

public:
    // The lists, their files and every change of them.
    Collection collection;
    const DataPaths& paths = collection.paths();
    // Shows why and returns true while attachment files must not be deleted.
    bool refuse_attachment_deletion(QWidget* parent) override;

    DragData drag_data;

    PriceFeed* price_feed = nullptr;
    QTabWidget* notebook = nullptr;
    PortfolioTab* main_frame = nullptr;
    QWidget* history_frame = nullptr;  // the HistoryTab
    QWidget* database_frame = nullptr;  // the DatabaseTab
    QWidget* settings_frame = nullptr;  // the SettingsTab

private:
    // The collection's holdings, as most operations read them.
    RecordList& holdings() { return collection.lists.bullion_items; }
    const RecordList& holdings() const { return collection.lists.bullion_items; }
    // Selects the row of the item with this ID text; says so when it is gone.
    bool select_item_with_row_id(const std::string& id);
    // What the status line keeps saying about saves until they succeed.
    SaveReports save_notes_;
    // What the start did to the files (made them private), shown for a while.
    QString start_note_;
    void report_save(const SaveOutcome& outcome, bool in_background);
    // The totals text a refresh set, followed by what saves keep saying.
    void add_storage_note();
    bool table_stale_ = false;

    DisplayState display_;
    KeptSettings settings_;
    VaultController vault_;
    ChangedFilesController changed_files_;
    ExportsController exports_;
    MaintenanceController maintenance_;
    ChartsController charts_;
    // Sales in the file that no figure counts, said beside the totals.
    size_t uncounted_sales_ = 0;
    void count_uncounted_sales();
    void show_rates_note();

    ArchiveSchedule archive_schedule_;
    // What the archive is doing, shown beside the status line and on the History tab.
    QString archive_news_;
    void set_archive_news(const QString& news);
    void on_archive_saved(const FileResult& saved, const QString& done);
    bool history_stale_ = true;
    // A large collection's History view is made on another thread; a refresh
    // asked for meanwhile runs once it is in.
    bool history_computing_ = false;
    bool history_again_ = false;
    void show_history_view(HistoryView view);

    void create_widgets();
    void create_menu_bar();
    void create_edit_menu();
    // Names the Edit menu's entries after what they would do.
    void update_undo_actions();
    QAction* undo_action_ = nullptr;
    QAction* redo_action_ = nullptr;
    QAction* discreet_action_ = nullptr;
    void setup_main_tab();
    void setup_settings_tab();
    void setup_database_tab();
    void setup_history_tab();
    std::optional<size_t> selected_item_index() const;
    // The selected item's place; with nothing selected, says the warning and gives none.
    std::optional<size_t> selected_item_or_warn(const QString& warning);
};

}  // namespace velmora
