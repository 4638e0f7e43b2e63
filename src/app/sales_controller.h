// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

#include <functional>
#include <optional>

#include "dialogs/dialog_context.h"

class QPoint;
class QWidget;

namespace velmora {

class Collection;
class HistoryTab;
class Prompts;

// The ledger of sales: recording a sale of a holding, and correcting a
// recorded one from the Sales table or the Tools menu.
class SalesController {
public:
    struct Hooks {
        std::function<DialogContext()> dialog_context;
        std::function<void(const QString&)> set_status;
        std::function<QString()> status;
        // The holding selected in the Portfolio tab; with none, says the warning.
        std::function<std::optional<size_t>(const QString&)> selected_item_or_warn;
        std::function<HistoryTab*()> history_tab;
    };
    SalesController(QWidget* root, Prompts& prompts, Collection& collection, Hooks hooks);

    void record_sale_selected();
    void show_record_sale_dialog(size_t item_index);
    void edit_sale_selected();
    void delete_sale_selected();
    void show_sales_menu(int row, const QPoint& global_position);
    void edit_sale(size_t sale_index);
    void delete_sale(size_t sale_index);

    // Sales in the file that no figure counts, said beside the totals.
    void count_uncounted();
    size_t uncounted() const { return uncounted_; }

private:
    std::optional<size_t> selected_sale_or_warn();

    QWidget* root_;
    Prompts& prompts_;
    Collection& collection_;
    Hooks hooks_;
    size_t uncounted_ = 0;
};

}  // namespace velmora
