// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

#include <string>

#include "prices/metal_prices.h"
#include "store/data_files.h"

class QMainWindow;
class QTabWidget;
class QWidget;

namespace velmora {

class Desktop;
class PortfolioTab;
class PriceFeed;
struct PriceResult;
class Prompts;

// The outside world the application talks to; tests hand in fakes.
struct Platform {
    Prompts& prompts;
    Desktop& desktop;
};

// Owns all state for the life of the process and offers one operation per
// user action. The widget work is delegated to the tabs and dialogs.
class Velmora {
public:
    // Throws std::runtime_error when a data folder cannot be created.
    Velmora(QMainWindow* root, Platform platform);
    ~Velmora();
    Velmora(const Velmora&) = delete;
    Velmora& operator=(const Velmora&) = delete;

    // Storage.
    void load_all_data();
    // Shows the error box and returns false when a file cannot be written.
    bool save_all_data();
    void create_backup();

    // Prices.
    void start_auto_refresh();
    void refresh_prices();
    void get_live_prices();
    void save_price_history(const PriceResult& result);
    void update_price_display(const PriceResult& result);
    // The GUI thread's handling of one worker's result.
    void on_price_result(const PriceResult& result);

    // Items.
    void show_add_dialog();
    void edit_selected();
    void show_edit_dialog(size_t item_index);
    void open_invoice_file(const QString& path);
    void open_image_file(const QString& path);

    // Portfolio.
    void refresh_display();
    void on_currency_change();
    MetalPrices get_live_prices_for_chart() const;
    void set_status(const QString& text);
    QString status() const;

    QMainWindow* const root;
    Platform platform;
    const std::string version = "2.1";
    const std::string developer_credit = "by the Velmora developers";
    const std::string rights_credit = "© the Velmora project";

    DataPaths paths;
    DataLists lists;
    RecordList& bullion_items = lists.bullion_items;
    RecordList& custom_items = lists.custom_items;
    RecordList& price_history = lists.price_history;

    std::string current_currency = "NZD";
    std::string currency_symbol = "$";
    ExchangeRates exchange_rates = default_exchange_rates();

    PriceFeed* price_feed = nullptr;
    QTabWidget* notebook = nullptr;
    PortfolioTab* main_frame = nullptr;
    QWidget* charts_frame = nullptr;
    QWidget* database_frame = nullptr;
    QWidget* settings_frame = nullptr;

private:
    void create_widgets();
    void create_menu_bar();
    void setup_main_tab();
};

}  // namespace velmora
