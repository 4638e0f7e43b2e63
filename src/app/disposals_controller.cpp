// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/disposals_controller.h"

#include "app/display_state.h"
#include "app/kept_settings.h"
#include "collection/collection.h"
#include "dialogs/sell_by_product_dialog.h"
#include "platform/prompts.h"

namespace velmora {

TaxRules DisposalsController::rules() const { return tax_rules_of(*settings_); }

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
