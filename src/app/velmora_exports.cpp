// SPDX-License-Identifier: GPL-3.0-or-later
// The exports and the portfolio summary. An export writes a temporary file
// beside its target and renames it over the target only when complete.
#include <QDialog>
#include <QMainWindow>

#include <ctime>
#include <functional>

#include "platform/prompts.h"
#include "app/velmora.h"
#include "dialogs/export_dialog.h"
#include "dialogs/export_progress.h"
#include "reports/pdf_report.h"
#include "reports/text_reports.h"
#include "reports/workbook.h"
#include "reports/sales_sheet.h"
#include "present/history_inputs.h"
#include "store/local_time.h"
#include "store/file_io.h"
#include "json/json_writer.h"
#include "reports/figure_terms.h"
#include "present/price_provenance.h"

namespace velmora {
namespace {

// Writes the collection to an Excel, PDF or text file and shows the portfolio summary. The three
// exports differ in their ExportKind, which holds the wording, and in a write callback that
// returns nothing on success or a description of the failure. run_export checks for data, asks
// about discreet mode, asks for a path, calls the callback and reports the result. Excel and PDF
// files go through replace_with, while the text export leaves the replacing to
// write_file_atomically.
struct ExportKind {
    // Without the dot, as in "xlsx".
    QString extension;
    QString filters;
    QString title;
    // The failure's description is appended directly, so the text ends with a colon and a space.
    QString failure;  // "Could not export to Excel: "
    // The chosen path is appended directly, so the text ends with a line break.
    QString success_text;
    QString status;
    // False for the text export, which goes on with an empty collection.
    bool warn_when_empty;
};

}  // namespace

void Velmora::show_export_dialog()
{
    (new ExportDialog(dialog_context()))->show();
}

// The steps all three exports share; write returns the failure's description.
static void run_export(Velmora& app, QDialog* dialog, const ExportKind& kind,
                       const std::function<std::optional<std::string>(const std::string& path)>& write)
{
    // The dialog may be null, and then there is nothing to close. Each way out of this function
    // goes through here, so a new early return has to do the same.
    auto close_dialog = [dialog] {
        if (dialog)
            dialog->close();
    };
    Prompts& prompts = app.platform.prompts;
    if (kind.warn_when_empty && app.collection.lists.bullion_items.empty()) {
        prompts.warning(app.root, QStringLiteral("Warning"), QStringLiteral("No data to export"));
        return close_dialog();
    }
    // Asked before the file chooser, so a user who declines does not pick a path for nothing.
    if (!app.export_despite_discreet_mode())
        return close_dialog();
    const QString path = prompts.save_file(dialog ? static_cast<QWidget*>(dialog) : app.root, kind.title,
                                           kind.extension, kind.filters);
    if (path.isEmpty())
        return close_dialog();
    if (auto error = write(path.toStdString())) {
        // A cancelled PDF comes back as an error text like a failure. It has to be told apart
        // before the error box below, as it needs no more than a status line.
        if (*error == kPdfCancelled) {
            app.set_status(QStringLiteral("PDF export cancelled"));
            return close_dialog();
        }
        prompts.error(app.root, QStringLiteral("Error"), kind.failure + QString::fromStdString(*error));
        return close_dialog();
    }
    prompts.information(app.root, QStringLiteral("Success"), kind.success_text + path);
    app.set_status(kind.status);
    close_dialog();
}

// Writes through a temporary file beside the target.
static std::optional<std::string> replace_with(const std::string& path,
                                               const std::function<std::optional<std::string>(const std::string&)>& writer)
{
    // The writer sees just the temporary path. If it fails, the function returns before commit, so
    // the earlier file at the target is not replaced.
    TempFileBeside temp(path);
    if (!temp.ok())
        return temp.error();
    if (auto error = writer(temp.path()))
        return error;
    const FileResult committed = temp.commit();
    // Writing can succeed and the replacement still fail, so the commit's error is passed on as
    // the export's failure.
    if (!committed.ok)
        return committed.error;
    return std::nullopt;
}

void Velmora::export_to_excel(QDialog* dialog)
{
    const ExportKind kind{QStringLiteral("xlsx"), QStringLiteral("Excel files (*.xlsx);;All files (*.*)"),
                          QStringLiteral("Save Excel file as"), QStringLiteral("Could not export to Excel: "),
                          QStringLiteral("Data exported successfully to:\n"),
                          QStringLiteral("Collection data exported to Excel"), true};
    run_export(*this, dialog, kind, [this](const std::string& path) -> std::optional<std::string> {
        // Fetched once and used for both the collection sheets and the sales sheet, so that the
        // workbook values everything at the same prices.
        const MetalPrices prices = get_live_prices_for_chart();
        WorkbookContents contents = workbook_contents(
            {holdings(), prices, display_.currency, display_.rates, display_.symbol}, std::time(nullptr));
        if (!contents.ok)
            return contents.error;
        // The sales sheet comes after the collection's sheets and is left out when nothing was
        // sold.
        if (!collection.lists.sales.empty()) {
            const std::string day = local_today();
            // Takes the plain currency symbol, where show_summary passes screen_money(). The file
            // therefore does not follow the masking on screen, which is why run_export asks first
            // in discreet mode.
            const HistoryInputs in{holdings(), collection.lists.sales, collection.daily_archive, prices,
                                   display_.currency, display_.rates, display_.rates_date, display_.symbol, day};
            contents.sheets.push_back(sales_sheet(history_figures(in).sales));
        }
        return replace_with(path, [&](const std::string& temp) { return write_workbook(contents.sheets, temp); });
    });
}

void Velmora::export_to_pdf(QDialog* dialog)
{
    const ExportKind kind{QStringLiteral("pdf"), QStringLiteral("PDF files (*.pdf);;All files (*.*)"),
                          QStringLiteral("Save PDF file as"), QStringLiteral("Could not export to PDF: "),
                          QStringLiteral("Data exported successfully to:\n"),
                          QStringLiteral("Collection data exported to PDF"), true};
    run_export(*this, dialog, kind, [this, dialog](const std::string& path) -> std::optional<std::string> {
        const MetalPrices prices = get_live_prices_for_chart();
        const PdfContents contents =
            pdf_contents({holdings(), prices, display_.currency, display_.rates, display_.symbol}, std::time(nullptr));
        if (!contents.ok)
            return contents.error;
        // Made after the contents are known to be usable, so a failure there shows no progress.
        // The row count given here is the total, so the callback below ignores its second
        // argument. What go_on returns is passed back to the PDF writer while it draws.
        PdfExportProgress progress(dialog ? static_cast<QWidget*>(dialog) : root, contents.rows.size());
        return replace_with(path, [&](const std::string& temp) {
            return write_pdf_report(contents, temp, [&progress](size_t drawn, size_t) { return progress.go_on(drawn); });
        });
    });
}

void Velmora::export_data(QDialog* dialog)
{
    const ExportKind kind{QStringLiteral("txt"), QStringLiteral("Text files (*.txt);;All files (*.*)"),
                          QStringLiteral("Save collection as"), QStringLiteral("Could not export data: "),
                          QStringLiteral("Collection exported successfully to:\n"),
                          QStringLiteral("Collection data exported to file"), false};
    run_export(*this, dialog, kind, [this](const std::string& path) -> std::optional<std::string> {
        const MetalPrices prices = get_live_prices_for_chart();
        const ReportInputs in{holdings(), prices, display_.currency, display_.rates, display_.symbol};
        // Checked before anything is written: a record without "purity", for example, fails the
        // export and leaves the target file as it was.
        if (auto missing = missing_key(holdings(), {"id", "name", "metal_type", "weight", "purity", "purchase_price",
                                                       "date_added"}))
            return missing;
        // Already replaces the target as a whole, so this export has no need of replace_with.
        const FileResult written = write_file_atomically(path, text_report(in, std::time(nullptr), kLineEnd),
                                                         std::nullopt, NewFile::AsUmask);
        if (!written.ok)
            return written.error;
        return std::nullopt;
    });
}

void Velmora::show_summary()
{
    const MetalPrices prices = get_live_prices_for_chart();
    std::string text =
        portfolio_summary_text({holdings(), prices, display_.currency, display_.rates, display_.symbol}, screen_money());
    // Every total of every screen side by side, each with its terms.
    LiveBasis live;
    // Without a fetched price record the time and sources keep their initial values, and
    // figures_and_terms gets no live source to name.
    if (shown_prices_ && shown_prices_->result.record) {
        live.time = format_local_time(shown_prices_->moment, "%H:%M:%S");
        live.sources = price_sources_named(shown_prices_->result);
    }
    const std::string today = local_today();
    // The same prices and screen_money() as in the summary above, so both parts of the text agree
    // in value and in masking.
    const HistoryInputs in{holdings(), collection.lists.sales, collection.daily_archive, prices, display_.currency,
                           display_.rates, display_.rates_date, screen_money(), today};
    text += "\n";
    for (const std::string& line : figures_and_terms(in, live))
        text += line + "\n";
    platform.prompts.information(root, QStringLiteral("Portfolio Summary"), QString::fromStdString(text));
}

}  // namespace velmora
