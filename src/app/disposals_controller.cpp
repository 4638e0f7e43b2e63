// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/disposals_controller.h"

#include "app/display_state.h"
#include "app/kept_settings.h"
#include "collection/collection.h"
#include "dialogs/sell_by_product_dialog.h"
#include "platform/prompts.h"

namespace velmora {

// Reads the tax rules from the kept settings, gives the Settings tab the callbacks that show and
// change them, and opens the dialog for selling a product. The rules are worked out at every call,
// so a change counts at once.
TaxRules DisposalsController::rules() const { return tax_rules_of(*settings_); }

void DisposalsController::fill_settings(SettingsTab::Actions& actions)
{
    for (TaxYearStart start : kCommonTaxYearStarts)
        actions.tax_year_starts << QString::fromStdString(tax_year_start_label(start));
    // A start that is not among the common ones is shown as entry 0; the kept setting stays as it
    // is.
    actions.tax_year_start = [this] {
        const TaxYearStart start = rules().start;
        for (size_t i = 0; i < kCommonTaxYearStarts.size(); ++i)
            if (kCommonTaxYearStarts[i] == start)
                return static_cast<int>(i);
        return 0;
    };
    // The setters copy this lambda, since they run long after this method has returned.
    const auto kept = [this] {
        settings_.keep_chosen();
        hooks_.refresh_history();
    };
    // at() throws for an index outside the list, -1 included, which the cast makes huge.
    actions.set_tax_year_start = [this, kept](int index) {
        settings_->set_tax_year_start(tax_year_start_key(kCommonTaxYearStarts.at(static_cast<size_t>(index))));
        kept();
    };
    actions.long_term_days = [this] { return rules().long_term_days; };
    actions.set_long_term_days = [this, kept](int days) {
        // An unchanged number neither saves nor redraws.
        if (days == rules().long_term_days)
            return;
        settings_->set_long_term_days(days);
        kept();
    };
    // The index chosen in this list is used below as an index into kCostMethods, so the method
    // left out must come after the others there.
    for (CostMethod method : kCostMethods)
        if (method != CostMethod::ChosenByHand)  // a sale naming none cannot have been chosen by hand
            actions.cost_methods << QString::fromLatin1(cost_method_label(method));
    // Works only while the enum's values equal the positions in kCostMethods.
    actions.cost_method = [this] { return static_cast<int>(rules().default_method); };
    actions.set_cost_method = [this, kept](int index) {
        settings_->set_cost_method(cost_method_key(kCostMethods.at(static_cast<size_t>(index))));
        kept();
    };
}

void DisposalsController::sell_by_product()
{
    const DialogContext context = hooks_.dialog_context();
    if (products_held(context.collection.lists.bullion_items).empty()) {
        context.prompts.information(context.root, QStringLiteral("Sell by Product"),
                                    QStringLiteral("There is nothing to sell: add a holding first."));
        return;
    }
    auto* dialog = new SellByProductDialog(
        context, {display_.rates, display_.screen_money(), rules().default_method, hooks_.selected_item()});
    dialog->show();
}

}  // namespace velmora
