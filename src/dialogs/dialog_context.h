// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

class QDialog;
class QWidget;

namespace velmora {

class Collection;
class Desktop;
class Prompts;
struct DataPaths;
struct RestorePlan;

// The few actions of the application that a dialog may start; the
// application object implements them.
class AppActions {
public:
    virtual ~AppActions() = default;
    virtual void open_invoice_file(const QString& path) = 0;
    virtual void open_image_file(const QString& path) = 0;
    virtual void open_invoices_folder() = 0;
    // Shows why and returns true while attachment files must not be deleted.
    virtual bool refuse_attachment_deletion(QWidget* parent) = 0;
    virtual void refresh_database_display() = 0;
    virtual void show_add_dialog() = 0;
    virtual void set_status(const QString& text) = 0;
    // Backs up the data, puts the backup set in the data files' place and
    // reloads; the failure's description, if any.
    virtual std::optional<std::string> restore_collection(const RestorePlan& plan) = 0;
    // Where a new holding starts: where the last one added or edited was put.
    virtual std::optional<std::int64_t> last_location() = 0;
    virtual void keep_last_location(std::optional<std::int64_t> id) = 0;
};

// The exports the Export dialog starts; each closes the dialog it is given.
class ExportActions {
public:
    virtual ~ExportActions() = default;
    virtual void export_to_excel(QDialog* dialog) = 0;
    virtual void export_to_pdf(QDialog* dialog) = 0;
    virtual void export_data(QDialog* dialog) = 0;
    // The valuation report; page_per_holding adds a page with each holding's picture.
    virtual void export_valuation_report(QDialog* dialog, bool page_per_holding) = 0;
    // The tax years with sales, newest first, as (year, label: "2025–26").
    virtual std::vector<std::pair<int, std::string>> tax_years() = 0;
    // The disposal report of a tax year, as a PDF or as CSV.
    virtual void export_tax_year_report(QDialog* dialog, int year, bool csv) = 0;
};

// What a dialog is given: the collection it changes, the two seams, the main
// window to centre on, and the actions above; never the application object.
struct DialogContext {
    Collection& collection;
    const DataPaths& paths;
    Prompts& prompts;
    Desktop& desktop;
    QWidget* root;
    const std::string& currency;  // the display currency
    AppActions& actions;
    bool discreet = false;  // amounts masked on screen
};

}  // namespace velmora
