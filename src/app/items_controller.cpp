// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/items_controller.h"

#include <QMenu>
#include <QWidget>

#include <ctime>
#include <filesystem>

#include "catalogue/grading.h"
#include "collection/collection.h"
#include "dialogs/add_item_dialog.h"
#include "dialogs/edit_item_dialog.h"
#include "platform/desktop.h"
#include "platform/prompts.h"
#include "present/item_details.h"
#include "records/collection_ops.h"
#include "views/portfolio_tab.h"
#include "records/record_fields.h"

namespace velmora {
namespace {

// A missing key, a value that is not text and an empty text all give false, so after a true result
// the caller may read the key as text without further checks. The row menu and the view methods
// share this test, so an entry is enabled on the same condition under which its file is opened.
bool has_text(const JsonValue& item, const char* key)
{
    const JsonValue* v = item.find(key);
    return v && v->is_text() && !v->as_text().empty();
}

}  // namespace

// Only the hooks are owned here. The prompts, desktop, collection and display state are kept as
// references and must outlive this object.
ItemsController::ItemsController(QWidget* root, Prompts& prompts, Desktop& desktop, Collection& collection,
                                 const DisplayState& display, Hooks hooks)
    : root_(root), prompts_(prompts), desktop_(desktop), collection_(collection), display_(display),
      hooks_(std::move(hooks))
{
}

// This is the live list, not a copy, so an index into it names the same item only until something
// adds, removes or moves items.
const RecordList& ItemsController::holdings() const { return collection_.lists.bullion_items; }

// Shared by invoices and pictures, which differ only in the messages the caller passes.
void ItemsController::open_attachment(const QString& path, const QString& not_found, const QString& could_not_open)
{
    std::error_code ec;
    // With the error code overload a failed check does not throw; it gives false, so a path that
    // cannot be examined is reported as not found.
    if (!std::filesystem::exists(path.toStdString(), ec)) {
        prompts_.error(root_, QStringLiteral("Error"), not_found);
        return;
    }
    // A returned value is the failure's description, which is appended to the caller's opening
    // words.
    if (auto error = desktop_.open_with_default_app(path))
        prompts_.error(root_, QStringLiteral("Error"), could_not_open + *error);
}

void ItemsController::show_add_dialog()
{
    // The dialog is made on the heap because show() returns at once and the dialog stays open
    // after this method ends.
    auto* dialog = new AddItemDialog(hooks_.dialog_context());
    dialog->show();
}

void ItemsController::edit_selected()
{
    if (const auto index = selected_item_or_warn(QStringLiteral("Please select an item to edit")))
        show_edit_dialog(*index);
}

void ItemsController::show_edit_dialog(size_t item_index)
{
    // An index past the end, or a record that is not an object, opens nothing and says nothing.
    if (item_index >= holdings().size() || !holdings()[item_index].is_object())
        return;
    auto* dialog = new EditItemDialog(hooks_.dialog_context(), item_index);
    dialog->show();
}

void ItemsController::open_invoice_file(const QString& path)
{
    open_attachment(path, QStringLiteral("Invoice file not found"), QStringLiteral("Could not open invoice: "));
}

void ItemsController::open_image_file(const QString& path)
{
    open_attachment(path, QStringLiteral("Image file not found"), QStringLiteral("Could not open image: "));
}


// Goes from the table to the list by the row's ID text, not its position. With several rows
// selected, only the first counts.
std::optional<size_t> ItemsController::selected_item_index() const
{
    const auto row_id = table().first_selected_id();
    if (!row_id)
        return std::nullopt;
    return find_item_by_row_id(holdings(), *row_id);
}

// The warning covers only an empty selection. A selected row whose ID finds no holding gives an
// empty result without a message, so callers must still test what they get.
std::optional<size_t> ItemsController::selected_item_or_warn(const QString& warning)
{
    if (!table().first_selected_id()) {
        prompts_.warning(root_, QStringLiteral("Warning"), warning);
        return std::nullopt;
    }
    return selected_item_index();
}

// The methods that act on the selected item read the table's selection, so making this row the
// only selected one is what aims them at the item.
bool ItemsController::select_item_with_row_id(const std::string& id)
{
    if (const auto row = table().row_of_id(id)) {
        table().select_only(*row);
        return true;
    }
    prompts_.warning(root_, QStringLiteral("Warning"), QStringLiteral("That item is no longer in the collection"));
    return false;
}

void ItemsController::show_context_menu(int row, const QPoint& global_position)
{
    if (row < 0 || row >= table().row_count())
        return;
    // Must come before the index is looked up, since that lookup starts from the selection.
    table().select_only(row);
    const std::optional<size_t> index = selected_item_index();
    // Each entry acts on the row chosen now, whatever refreshes come before
    // the user picks one.
    const std::string id = table().row_id(row);

    auto* menu = new QMenu(root_);
    menu->setObjectName(QStringLiteral("context_menu"));
    // The menu outlives this call, so it has to free itself once closed.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->setTearOffEnabled(false);
    auto add = [&](const QString& text, const char* name, bool enabled, std::function<void()> action) {
        QAction* entry = menu->addAction(text);
        entry->setObjectName(QString::fromLatin1(name));
        entry->setEnabled(enabled);
        // The ID and the action are captured by value because the click arrives after this method
        // has returned and its locals are gone. If the item has vanished by then, the user is told
        // and the action is not run.
        QObject::connect(entry, &QAction::triggered, root_, [this, id, action] {
            if (select_item_with_row_id(id))
                action();
        });
    };
    // The index is tested first so that an empty one is never dereferenced; the entry is then
    // shown disabled.
    const bool has_invoice = index && has_text(holdings()[*index], "invoice");
    const bool has_image = index && has_text(holdings()[*index], "image");
    add(QStringLiteral("✏️ Edit Item"), "edit_item_entry", true, [this] { edit_selected(); });
    add(QStringLiteral("📋 View Invoice"), "view_invoice_entry", has_invoice, [this] { view_invoice_of_selected(); });
    add(QStringLiteral("🖼️ View Image"), "view_image_entry", has_image, [this] { view_image_of_selected(); });
    add(QStringLiteral("📋 Duplicate Item"), "duplicate_entry", true, [this] { duplicate_selected(); });
    add(QStringLiteral("💰 Record Sale..."), "record_sale_entry", true, [this] { hooks_.record_sale_selected(); });
    add(QStringLiteral("💰 Sell by Product..."), "sell_by_product_entry", true, [this] { hooks_.sell_by_product(); });
    add(QStringLiteral("📦 Move Pieces..."), "move_pieces_entry", true, [this] { hooks_.move_pieces_selected(); });
    // Unlike the invoice and image entries, this one is left out altogether when the holding gives
    // no address to open.
    if (index && verify_url(holdings()[*index]))
        add(QStringLiteral("🔎 Verify Certificate"), "verify_certificate_entry", true, [this] { verify_selected_certificate(); });
    menu->addSeparator();
    add(QStringLiteral("❌ Delete Item"), "delete_entry", true, [this] { delete_selected(); });
    // Returns at once, without waiting for a choice.
    menu->popup(global_position);
}

void ItemsController::verify_selected_certificate()
{
    // The address is worked out again from the item selected at the click, not carried over from
    // when the menu was built.
    if (const auto index = selected_item_index())
        if (const auto url = verify_url(holdings()[*index]))
            open_address(desktop_, prompts_, root_, QString::fromStdString(*url));
}

void ItemsController::view_invoice_of_selected()
{
    if (const auto index = selected_item_index())
        view_invoice_selected(*index);
}

void ItemsController::view_image_of_selected()
{
    if (const auto index = selected_item_index())
        view_image_selected(*index);
}

void ItemsController::view_invoice_selected(size_t item_index)
{
    // The range test comes first, which guards the access after it. An index past the end gets the
    // same message as a holding without an invoice.
    if (item_index < holdings().size() && has_text(holdings()[item_index], "invoice"))
        open_invoice_file(QString::fromStdString(std::string(holdings()[item_index].find(fields::invoice)->as_text())));
    else
        prompts_.information(root_, QStringLiteral("No Invoice"),
                                     QStringLiteral("This item doesn't have an invoice attached."));
}

void ItemsController::view_image_selected(size_t item_index)
{
    if (item_index < holdings().size() && has_text(holdings()[item_index], "image"))
        open_image_file(QString::fromStdString(std::string(holdings()[item_index].find(fields::image)->as_text())));
    else
        prompts_.information(root_, QStringLiteral("No Image"),
                                     QStringLiteral("This item doesn't have an image attached."));
}

void ItemsController::on_drag_start(int row)
{
    if (row < 0 || row >= table().row_count())
        return;
    drag_.item = table().row_id(row);
    drag_.index = row;
}

void ItemsController::on_drag_release(int row)
{
    // Rows are rebuilt in the same order by every refresh, so a position
    // recorded before a price cycle still names the pressed item.
    const std::optional<int> source = drag_.index;
    // Cleared before any check, so a release that moves nothing still ends the drag and dragging()
    // turns false.
    drag_ = {};
    // Row numbers serve directly as positions in the holdings, so both are checked against the
    // list as it is now. With 4 holdings and row 1 pressed, a release on row 3 moves item 1 to 3,
    // while a release on 1, 4 or -1 does nothing.
    if (!source || row < 0 || row == *source || row >= static_cast<int>(holdings().size()) ||
        *source >= static_cast<int>(holdings().size()))
        return;
    collection_.move_item(static_cast<size_t>(*source), static_cast<size_t>(row));
    hooks_.set_status(QStringLiteral("Item reordered successfully"));
}

void ItemsController::duplicate_selected()
{
    const std::optional<size_t> index = selected_item_or_warn(QStringLiteral("Please select an item to duplicate"));
    if (!index)
        return;
    // The name is copied out before the list changes, so the message does not depend on what the
    // index names afterwards.
    const QString shown = QString::fromStdString(record_name(holdings()[*index]));
    collection_.duplicate_item(*index, std::time(nullptr));
    prompts_.information(root_, QStringLiteral("Success"), QStringLiteral("Duplicated '%1'").arg(shown));
}

void ItemsController::delete_selected()
{
    const auto name = table().first_selected_name();
    if (!name) {
        prompts_.warning(root_, QStringLiteral("Warning"), QStringLiteral("Please select an item to delete"));
        return;
    }
    // The item is taken now: the question may stay open across price cycles.
    const std::optional<size_t> index = selected_item_index();
    // A copy of the whole record, not a reference, because the list may change while the question
    // is open and the item must still be recognisable.
    const JsonValue chosen = index ? holdings()[*index] : JsonValue();
    // Asked before the confirmation, so the user is not made to confirm a delete that would then
    // be refused.
    if (has_attachment(chosen) && hooks_.refuse_attachment_deletion(root_))
        return;
    const QString shown = QString::fromStdString(*name);
    if (!prompts_.question(root_, QStringLiteral("Confirm Delete"),
                                   QStringLiteral("Are you sure you want to delete '%1'?").arg(shown)))
        return;
    if (!index)
        return;
    // The copied record is looked up again once the user has agreed. If it stood at 5 and an
    // earlier holding has gone meanwhile, it is now at 4, and deleting at the old index would
    // remove its neighbour.
    const std::optional<size_t> now = find_record(holdings(), chosen, *index);
    if (!now) {
        prompts_.warning(root_, QStringLiteral("Warning"),
                                 QStringLiteral("'%1' is no longer in the collection; nothing was deleted").arg(shown));
        return;
    }
    // Its attachment files go once the delete can no longer be undone.
    collection_.delete_item(*now);
    hooks_.set_status(QStringLiteral("Deleted ") + shown);
}

void ItemsController::on_item_double_click()
{
    const std::optional<size_t> index = selected_item_index();
    if (!index)
        return;
    // The prices are fetched at the moment of the double click; the text then stays as it was made
    // while the box is open.
    const std::string text = item_details_text(holdings()[*index], hooks_.prices(), display_.currency,
                                               display_.rates, display_.screen_money());
    prompts_.information(root_, QStringLiteral("Item Details"), QString::fromStdString(text));
}

}  // namespace velmora
