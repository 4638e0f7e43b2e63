// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <functional>
#include <optional>

#include "dialogs/dialog_context.h"
#include "ledger/tax_year.h"
#include "views/settings_tab.h"

namespace velmora {

class KeptSettings;
struct DisplayState;

// Selling a product across its purchases, and the rules of the tax year the
// figures follow.
class DisposalsController {
public:
    struct Hooks {
        std::function<DialogContext()> dialog_context;
        // The holding selected in the Portfolio tab, if any.
        std::function<std::optional<size_t>()> selected_item;
        std::function<void()> refresh_history;
    };
    DisposalsController(const DisplayState& display, KeptSettings& settings, Hooks hooks)
        : display_(display), settings_(settings), hooks_(std::move(hooks))
    {
    }

    // From the Tools menu, or the row menu with its holding's product chosen.
    void sell_by_product();
    TaxRules rules() const;
    // The Settings tab's tax frame; each change is kept and the History tab redrawn.
    void fill_settings(SettingsTab::Actions& actions);

private:
    const DisplayState& display_;
    KeptSettings& settings_;
    Hooks hooks_;
};

}  // namespace velmora
