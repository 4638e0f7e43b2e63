// SPDX-License-Identifier: GPL-3.0-or-later
// The disposal report of a tax year, for an accountant.
#include <QDialog>
#include <QWidget>

#include "app/exports_controller.h"
#include "app/kept_settings.h"
#include "collection/collection.h"
#include "files/file_io.h"
#include "ledger/holding_figures.h"
#include "ledger/tax_year.h"
#include "platform/prompts.h"
#include "reports/tax_year_pdf.h"
#include "reports/tax_year_report.h"

namespace velmora {

// Offers the tax years that have sales and writes the report of a chosen one as CSV or PDF. Both
// steps read the tax rules from the settings, so a year is labelled by the same start in the list
// and in the report. The export describes itself to run_export() in a Kind and passes a callback
// that builds and writes the report for the given path.
std::vector<std::pair<int, std::string>> ExportsController::tax_years()
{
    const TaxRules rules = tax_rules_of(*settings_);
    std::vector<std::pair<int, std::string>> years;
    for (int year : tax_years_with_sales(collection_.lists.sales, rules))
        years.emplace_back(year, tax_year_label(year, rules.start));
    return years;
}

void ExportsController::export_tax_year_report(QDialog* dialog, int year, bool csv)
{
    const TaxRules rules = tax_rules_of(*settings_);
    const QString label = QString::fromStdString(tax_year_label(year, rules.start));
    // The file name takes the first four characters of the label: a label of 2024/25 would give
    // tax-year-2024, without the slash that a file name cannot hold.
    const Kind kind{"tax-year-" + tax_year_label(year, rules.start).substr(0, 4),
                    csv ? QStringLiteral("csv") : QStringLiteral("pdf"),
                    csv ? QStringLiteral("CSV files (*.csv);;All files (*.*)")
                        : QStringLiteral("PDF files (*.pdf);;All files (*.*)"),
                    QStringLiteral("Save tax year report as"), QStringLiteral("Could not export the tax year report: "),
                    QStringLiteral("Tax year report %1 exported to:\n").arg(label),
                    QStringLiteral("Tax year report %1 exported").arg(label), false};
    // The callback returns nothing on success and the error text on failure. Rules, year and
    // format are copied in, while prices and rates are read when it runs.
    run_export(dialog, kind, [this, rules, year, csv](const std::string& path) -> std::optional<std::string> {
        // The rates the History tab counts at, named as the report's basis.
        const ValuedNow now = valued_now(collection_.daily_archive, hooks_.prices(), display_.currency,
                                         {display_.rates, display_.rates_date, {}});
        const std::string basis = display_.rates_date.empty() ? "the built-in rates"
                                                              : "the rates of " + display_.rates_date;
        // Built once for either format, so CSV and PDF show the same figures.
        const TaxYearReport report = tax_year_report(collection_.lists.sales, collection_.daily_archive,
                                                     display_.currency, now.rates, rules, year, basis);
        if (csv) {
            // The file result is turned into the callback's own form, where an empty optional
            // means success.
            const FileResult written = write_file_atomically(path, tax_year_csv(report), std::nullopt, NewFile::AsUmask);
            return written.ok ? std::nullopt : std::optional<std::string>(written.error);
        }
        return write_tax_year_pdf(report, path);
    });
}

}  // namespace velmora
