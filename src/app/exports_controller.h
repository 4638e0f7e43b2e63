// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <functional>
#include <optional>

#include "app/display_state.h"
#include "dialogs/dialog_context.h"
#include "prices/metal_prices.h"
#include "reports/report_common.h"
#include "records/money_format.h"

class QDialog;
class QWidget;

namespace velmora {

class Collection;
class KeptSettings;
class Prompts;

// The exports (workbook, PDF, text, valuation report) and the portfolio
// summary. An export writes beside its target and replaces it only when whole.
class ExportsController final : public ExportActions {
public:
    struct Hooks {
        // The prices every figure is valued at now.
        std::function<MetalPrices()> prices;
        std::function<MoneyFormat()> screen_money;
        std::function<bool()> discreet;
        std::function<void(const QString&)> set_status;
        std::function<DialogContext()> dialog_context;
    };
    ExportsController(QWidget* root, Prompts& prompts, Collection& collection, const DisplayState& display,
                      const std::optional<ShownPrices>& shown, KeptSettings& settings, Hooks hooks);

    void show_export_dialog();
    void export_to_excel(QDialog* dialog) override;
    void export_to_pdf(QDialog* dialog) override;
    void export_data(QDialog* dialog) override;
    void export_valuation_report(QDialog* dialog, bool page_per_holding) override;
    std::vector<std::pair<int, std::string>> tax_years() override;
    void export_tax_year_report(QDialog* dialog, int year, bool csv) override;
    void show_summary();
    // Discreet mode turned on again: the next export asks again.
    void forget_discreet_agreement() { discreet_export_agreed_ = false; }

private:
    // Before an export while amounts are masked: whether to go on (asked once per time it is turned on).
    bool export_despite_discreet_mode();
    ReportInputs inputs(const MetalPrices& prices) const;
    // The steps every export shares; write returns the failure's description.
    struct Kind {
        std::string name;  // "collection": the file proposed is velmora-collection-YYYYMMDD.ext
        QString extension;
        QString filters;
        QString title;
        QString failure;  // "Could not export to Excel: "
        QString success_text;
        QString status;
        bool warn_when_empty;
    };
    void run_export(QDialog* dialog, const Kind& kind,
                    const std::function<std::optional<std::string>(const std::string& path)>& write);

    QWidget* root_;
    Prompts& prompts_;
    Collection& collection_;
    const DisplayState& display_;
    const std::optional<ShownPrices>& shown_;
    KeptSettings& settings_;
    Hooks hooks_;
    bool discreet_export_agreed_ = false;
};

}  // namespace velmora
