// SPDX-License-Identifier: GPL-3.0-or-later
// The exports and the portfolio summary. An export writes a temporary file
// beside its target and renames it over the target only when complete.
#include <QDialog>
#include <QWidget>

#include <ctime>
#include <functional>

#include "platform/prompts.h"
#include "app/exports_controller.h"
#include "present/export_names.h"

#include "app/kept_settings.h"
#include "collection/collection.h"
#include "dialogs/export_dialog.h"
#include "dialogs/export_progress.h"
#include "reports/pdf_report.h"
#include "reports/text_reports.h"
#include "reports/workbook.h"
#include "reports/sales_sheet.h"
#include "present/history_inputs.h"
#include "files/local_time.h"
#include "files/file_io.h"
#include "json/json_writer.h"
#include "reports/figure_terms.h"
#include "present/price_provenance.h"

namespace velmora {

// Writes the collection to a workbook, PDF or text file and shows the portfolio summary. Each
// export describes itself in a Kind and gives run_export a write function; run_export does the
// shared steps, from the empty check to the message at the end. A write function returns nothing
// on success and the error's text on failure. The write functions ask for prices themselves, so a
// file holds those in force once its name has been chosen.
ExportsController::ExportsController(QWidget* root, Prompts& prompts, Collection& collection,
                                     const DisplayState& display, const std::optional<ShownPrices>& shown,
                                     KeptSettings& settings, Hooks hooks)
    : root_(root), prompts_(prompts), collection_(collection), display_(display), shown_(shown), settings_(settings),
      hooks_(std::move(hooks))
{
}

ReportInputs ExportsController::inputs(const MetalPrices& prices) const
{
    // Carries a pointer to the collection's own locations, so the result is meant for use at once,
    // not for keeping.
    return {collection_.lists.bullion_items, prices, display_.currency, display_.rates, display_.symbol,
            &collection_.lists.locations};
}

void ExportsController::show_export_dialog()
{
    (new ExportDialog(hooks_.dialog_context(), *this))->show();
}

bool ExportsController::export_despite_discreet_mode()
{
    // A yes is remembered until forget_discreet_agreement; a no is stored as false, so the next
    // export asks again.
    if (!hooks_.discreet() || discreet_export_agreed_)
        return true;
    discreet_export_agreed_ = prompts_.question(
        root_, QStringLiteral("Discreet Mode"),
        QStringLiteral("Discreet mode hides amounts on screen only. The file will contain them. Export anyway?"));
    return discreet_export_agreed_;
}

void ExportsController::run_export(QDialog* dialog, const Kind& kind,
                                   const std::function<std::optional<std::string>(const std::string& path)>& write)
{
    // Each way out of run_export goes through this, and the export may have been started without a
    // dialog.
    auto close_dialog = [dialog] {
        if (dialog)
            dialog->close();
    };
    // The workbook and the PDF stop here for an empty collection; the text export sets the flag to
    // false and goes on.
    if (kind.warn_when_empty && collection_.lists.bullion_items.empty()) {
        prompts_.warning(root_, QStringLiteral("Warning"), QStringLiteral("No data to export"));
        return close_dialog();
    }
    // Asked before the file prompt, so that a no does not come after the user has picked a name.
    if (!export_despite_discreet_mode())
        return close_dialog();
    const QString chosen = prompts_.save_file_named(
        dialog ? static_cast<QWidget*>(dialog) : root_, kind.title,
        QString::fromStdString(suggested_export_name(kind.name, local_today(), kind.extension.toStdString())),
        kind.filters);
    if (chosen.isEmpty())
        return close_dialog();
    // This path, with the extension dealt with, is the one written and named in the success
    // message, not the text as it was chosen.
    const QString path = QString::fromStdString(with_extension(chosen.toStdString(), kind.extension.toStdString()));
    // A cancelled PDF comes back the same way as a failure and is told apart by its text alone. It
    // gets a status line instead of an error box.
    if (auto error = write(path.toStdString())) {
        if (*error == kPdfCancelled) {
            hooks_.set_status(QStringLiteral("PDF export cancelled"));
            return close_dialog();
        }
        prompts_.error(root_, QStringLiteral("Error"), kind.failure + QString::fromStdString(*error));
        return close_dialog();
    }
    prompts_.information(root_, QStringLiteral("Success"), kind.success_text + path);
    hooks_.set_status(kind.status);
    close_dialog();
}

// Writes through a temporary file beside the target.
static std::optional<std::string> replace_with(const std::string& path,
                                               const std::function<std::optional<std::string>(const std::string&)>& writer)
{
    // Failures to create, write or commit the file all come back as text for run_export to show.
    // Only commit touches the target, and it is reached only if the writer gave no error, so a
    // failed export leaves an earlier file as it was.
    TempFileBeside temp(path);
    if (!temp.ok())
        return temp.error();
    if (auto error = writer(temp.path()))
        return error;
    const FileResult committed = temp.commit();
    if (!committed.ok)
        return committed.error;
    return std::nullopt;
}

void ExportsController::export_to_excel(QDialog* dialog)
{
    // Filled by position, and six of the fields are QStrings in a row: extension, filters, title,
    // failure, success text, status. Two of them swapped would still compile.
    const Kind kind{"collection", QStringLiteral("xlsx"), QStringLiteral("Excel files (*.xlsx);;All files (*.*)"),
                          QStringLiteral("Save Excel file as"), QStringLiteral("Could not export to Excel: "),
                          QStringLiteral("Data exported successfully to:\n"),
                          QStringLiteral("Collection data exported to Excel"), true};
    run_export(dialog, kind, [this](const std::string& path) -> std::optional<std::string> {
        const MetalPrices prices = hooks_.prices();
        WorkbookContents contents = workbook_contents(
            inputs(prices), std::time(nullptr));
        // Returns before any temporary file is made.
        if (!contents.ok)
            return contents.error;
        // The sales sheet is added only when there are sales, so a workbook without them has no
        // empty sheet.
        if (!collection_.lists.sales.empty()) {
            const std::string day = local_today();
            // Uses the plain currency symbol and not the amount form on screen, so masked amounts
            // do not reach the file.
            const HistoryInputs in{collection_.lists.bullion_items, collection_.lists.sales,
                                   collection_.daily_archive,     prices,
                                   display_.currency,             display_.rates,
                                   display_.rates_date,           display_.symbol,
                                   day};
            contents.sheets.push_back(sales_sheet(history_figures(in).sales));
        }
        // Capturing by reference works because replace_with runs the writer before it returns.
        return replace_with(path, [&](const std::string& temp) { return write_workbook(contents.sheets, temp); });
    });
}

void ExportsController::export_to_pdf(QDialog* dialog)
{
    const Kind kind{"collection", QStringLiteral("pdf"), QStringLiteral("PDF files (*.pdf);;All files (*.*)"),
                          QStringLiteral("Save PDF file as"), QStringLiteral("Could not export to PDF: "),
                          QStringLiteral("Data exported successfully to:\n"),
                          QStringLiteral("Collection data exported to PDF"), true};
    run_export(dialog, kind, [this, dialog](const std::string& path) -> std::optional<std::string> {
        const MetalPrices prices = hooks_.prices();
        const PdfContents contents =
            pdf_contents(inputs(prices), std::time(nullptr));
        if (!contents.ok)
            return contents.error;
        // Lives until the write is over, since the callback below refers to it. Its total is the
        // number of rows.
        PdfExportProgress progress(dialog ? static_cast<QWidget*>(dialog) : root_, contents.rows.size());
        return replace_with(path, [&](const std::string& temp) {
            // Passes the answer of go_on back to the PDF writer, which is how the progress window
            // has a say in whether drawing continues.
            return write_pdf_report(contents, temp, [&progress](size_t drawn, size_t) { return progress.go_on(drawn); });
        });
    });
}

void ExportsController::export_data(QDialog* dialog)
{
    const Kind kind{"collection", QStringLiteral("txt"), QStringLiteral("Text files (*.txt);;All files (*.*)"),
                          QStringLiteral("Save collection as"), QStringLiteral("Could not export data: "),
                          QStringLiteral("Collection exported successfully to:\n"),
                          QStringLiteral("Collection data exported to file"), false};
    run_export(dialog, kind, [this](const std::string& path) -> std::optional<std::string> {
        const MetalPrices prices = hooks_.prices();
        const ReportInputs in = inputs(prices);
        // Checked before the report is made: a record lacking one of these fields ends the export
        // with an error and the target untouched.
        if (auto missing = missing_key(in.items, {"id", "name", "metal_type", "weight", "purity", "purchase_price",
                                                  "date_added"}))
            return missing;
        // The whole text is already in memory, so it is written in one call and not through
        // replace_with.
        const FileResult written = write_file_atomically(path, text_report(in, std::time(nullptr), kLineEnd),
                                                         std::nullopt, NewFile::AsUmask);
        if (!written.ok)
            return written.error;
        return std::nullopt;
    });
}

void ExportsController::show_summary()
{
    // Asked once, so the summary and the figures below it rest on the same prices.
    const MetalPrices prices = hooks_.prices();
    std::string text =
        portfolio_summary_text(inputs(prices), hooks_.screen_money());
    // Every total of every screen side by side, each with its terms.
    LiveBasis live;
    // Without a price result that has a record, the time and sources stay at their defaults. The
    // time is that of the prices, not of the summary.
    if (shown_ && shown_->result.record) {
        live.time = format_local_time(shown_->moment, "%H:%M:%S");
        live.sources = price_sources_named(shown_->result);
    }
    const std::string today = local_today();
    // Takes the amount form on screen, unlike the exports, so the summary follows discreet mode
    // and needs no question.
    const HistoryInputs in{collection_.lists.bullion_items, collection_.lists.sales,
                           collection_.daily_archive,     prices,
                           display_.currency,             display_.rates,
                           display_.rates_date,           hooks_.screen_money(),
                           today};
    text += "\n";
    for (const std::string& line : figures_and_terms(in, live))
        text += line + "\n";
    prompts_.information(root_, QStringLiteral("Portfolio Summary"), QString::fromStdString(text));
}

}  // namespace velmora
