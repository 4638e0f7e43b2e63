// SPDX-License-Identifier: GPL-3.0-or-later
// The valuation report: what the collection is worth as of now, for an
// insurer or an executor.
#include <QDialog>
#include <QWidget>

#include <ctime>
#include <sstream>

#include "app/exports_controller.h"
#include "files/local_time.h"
#include "present/export_names.h"
#include "app/kept_settings.h"
#include "collection/collection.h"
#include "dialogs/export_progress.h"
#include "ledger/holding_figures.h"
#include "platform/prompts.h"
#include "present/price_provenance.h"
#include "reports/valuation_pdf.h"

namespace velmora {
namespace {

// The prices and rate lines of the price label's tooltip, split for the cover.
ValuationBasis basis_of(const std::string& origins)
{
    // Each line lands in one of two lists and keeps its order there. A line containing " rate "
    // with a space on both sides, or starting with "Prices in", goes to rate_lines; all others go
    // to price_lines. The split rests on the wording price_origins_text() produces, so a change of
    // phrase there can move lines on the cover. Empty text leaves both lists empty.
    ValuationBasis basis;
    std::istringstream lines(origins);
    for (std::string line; std::getline(lines, line);)
        (line.find(" rate ") != std::string::npos || line.starts_with("Prices in") ? basis.rate_lines
                                                                                  : basis.price_lines)
            .push_back(line);
    return basis;
}

}  // namespace

// Runs in three stages: the questions (discreet mode, owner's name, path), then the figures, then
// the drawing. The cheap refusals come first, so nothing is computed for an export the user gives
// up. Each way out also closes the dialog that started it.
void ExportsController::export_valuation_report(QDialog* dialog, bool page_per_holding)
{
    QWidget* parent = dialog ? static_cast<QWidget*>(dialog) : root_;
    // The dialog may be null when the export was not started from one; the message boxes then hang
    // on the main window and closing does nothing.
    auto close_dialog = [dialog] {
        if (dialog)
            dialog->close();
    };
    if (collection_.lists.bullion_items.empty()) {
        prompts_.warning(root_, QStringLiteral("Warning"), QStringLiteral("No data to export"));
        return close_dialog();
    }
    if (!export_despite_discreet_mode())
        return close_dialog();
    // Asked once; an empty answer leaves the name off the cover for good.
    if (!settings_->owner_name()) {
        const std::optional<QString> name = prompts_.text(
            parent, QStringLiteral("Valuation Report"),
            QStringLiteral("The owner's name for the report's cover (leave empty to leave it out):"), QString());
        // No value means the box was cancelled: nothing is stored, so the next export asks again.
        // An empty answer is a value and goes on to be stored.
        if (!name)
            return close_dialog();
        // Trimmed first, so a name of blanks only is stored as the empty one.
        settings_->set_owner_name(name->trimmed().toStdString());
        settings_.keep_chosen();
    }
    const QString chosen = prompts_.save_file_named(
        parent, QStringLiteral("Save valuation report as"),
        QString::fromStdString(suggested_export_name("valuation", local_today(), "pdf")),
        QStringLiteral("PDF files (*.pdf);;All files (*.*)"));
    if (chosen.isEmpty())
        return close_dialog();
    const QString path = QString::fromStdString(with_extension(chosen.toStdString(), "pdf"));

    ValuationBasis basis;
    if (shown_) {
        // A currency without an entry in the rate table counts with a factor of 1.0.
        const auto rate = display_.rates.find(shown_->result.currency);
        basis = basis_of(price_origins_text(shown_->result,
                                            {rate == display_.rates.end() ? 1.0 : rate->second,
                                             display_.rates_date, display_.rates_source}));
    } else {
        basis.price_lines.push_back("Prices: no price cycle has finished yet; the newest recorded prices are used");
    }
    basis.owner = settings_->owner_name().value_or("");
    // Taken once and used for both the ledger figures and the report's inputs, so cost and value
    // rest on the same prices even if a new cycle finishes meanwhile.
    const MetalPrices prices = hooks_.prices();
    // The cost as the History tab counts it, at the same rates.
    const ValuedNow ledger_now =
        valued_now(collection_.daily_archive, prices, display_.currency, {display_.rates, display_.rates_date, {}});
    const ValuationContents contents =
        valuation_contents(inputs(prices), basis,
                           std::time(nullptr), LedgerRates{collection_.daily_archive, ledger_now.rates});
    if (!contents.ok) {
        prompts_.error(root_, QStringLiteral("Error"),
                       QStringLiteral("Could not write the valuation report: ") + QString::fromStdString(contents.error));
        return close_dialog();
    }
    // The progress total: 12 rows make 12 steps, or 24 when every holding also gets its own page.
    size_t rows = 0;
    for (const ValuationGroup& group : contents.groups)
        rows += group.rows.size();
    std::optional<std::string> error;
    {
        // Closed before any box opens: a box over a progress window at "0 %" reads as still working.
        PdfExportProgress progress(parent, page_per_holding ? 2 * rows : rows);
        error = write_valuation_pdf(contents, path.toStdString(), {page_per_holding, "."},
                                    [&progress](size_t drawn, size_t) { return progress.go_on(drawn); });
    }
    // A cancel arrives through the same error value, so it is told apart before the general case
    // and ends in a status text instead of an error box.
    if (error && *error == kPdfCancelled) {
        hooks_.set_status(QStringLiteral("Valuation report cancelled: no file was written"));
        return close_dialog();
    }
    if (error) {
        prompts_.error(root_, QStringLiteral("Error"),
                       QStringLiteral("Could not write the valuation report: ") + QString::fromStdString(*error));
        return close_dialog();
    }
    prompts_.information(root_, QStringLiteral("Success"), QStringLiteral("Valuation report saved to:\n") + path);
    hooks_.set_status(QStringLiteral("Valuation report written"));
    close_dialog();
}

}  // namespace velmora
