// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

#include <functional>
#include <optional>
#include <string>

#include "app/display_state.h"
#include "dialogs/dialog_context.h"
#include "json/json_value.h"
#include "prices/metal_prices.h"

class QPoint;
class QWidget;

namespace velmora {

class Collection;
class Desktop;
class PortfolioTab;
class Prompts;

// The holdings as rows of the Portfolio tab: add, edit, duplicate, delete,
// reorder by dragging, the row menu, the attachments and the certificate.
class ItemsController {
public:
    struct Hooks {
        std::function<PortfolioTab*()> portfolio;
        std::function<DialogContext()> dialog_context;
        std::function<void(const QString&)> set_status;
        std::function<MetalPrices()> prices;
        std::function<void()> record_sale_selected;
        std::function<void()> move_pieces_selected;
        std::function<void()> sell_by_product;
        // Shows why and returns true while attachment files must not be deleted.
        std::function<bool(QWidget*)> refuse_attachment_deletion;
    };
    ItemsController(QWidget* root, Prompts& prompts, Desktop& desktop, Collection& collection,
                    const DisplayState& display, Hooks hooks);

    void show_add_dialog();
    void edit_selected();
    void show_edit_dialog(size_t item_index);
    void duplicate_selected();
    void delete_selected();
    void on_item_double_click();
    void show_context_menu(int row, const QPoint& global_position);
    void on_drag_start(int row);
    void on_drag_release(int row);
    // A row pressed and not yet released.
    bool dragging() const { return drag_.index.has_value(); }

    void open_invoice_file(const QString& path);
    void open_image_file(const QString& path);
    void view_invoice_selected(size_t item_index);
    void view_image_selected(size_t item_index);
    // Opens the grading service's page for the selected holding's certificate.
    void verify_selected_certificate();

    // The selected item's place; with nothing selected, says the warning and gives none.
    std::optional<size_t> selected_item_or_warn(const QString& warning);
    // The selected item's place, if any.
    std::optional<size_t> selected_item_index() const;

private:
    struct DragData {
        std::optional<std::string> item;  // ID text of the pressed row
        std::optional<int> index;         // its position in the table
    };
    // Selects the row of the item with this ID text; says so when it is gone.
    bool select_item_with_row_id(const std::string& id);
    void view_invoice_of_selected();
    void view_image_of_selected();
    void open_attachment(const QString& path, const QString& not_found, const QString& could_not_open);
    const RecordList& holdings() const;
    PortfolioTab& table() const { return *hooks_.portfolio(); }

    QWidget* root_;
    Prompts& prompts_;
    Desktop& desktop_;
    Collection& collection_;
    const DisplayState& display_;
    Hooks hooks_;
    DragData drag_;
};

}  // namespace velmora
