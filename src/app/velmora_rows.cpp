// SPDX-License-Identifier: GPL-3.0-or-later
// Actions on single rows of the collection table.
#include <QMainWindow>
#include <QMenu>

#include "catalogue/grading.h"

#include <ctime>

#include "platform/desktop.h"
#include "platform/prompts.h"
#include "app/velmora.h"
#include "store/collection_ops.h"
#include "present/item_details.h"
#include "views/portfolio_tab.h"

namespace velmora {
namespace {

// Carries out actions on a single row of the collection table: its menu, attachments, certificate,
// details, reordering, duplicating and deleting. Most of them take the first selected row, turn
// its id into an index into holdings() and work on that item. Menu entries remember the row id and
// select that row again before they act, as the selection may have moved by then. A drag is split
// over two calls, with the pressed row held in drag_data between them.
bool has_text(const JsonValue& item, const char* key)
{
    // A missing key, a value that is not text and an empty text all count as having none. The
    // pointer is tested first because find() may return null.
    const JsonValue* v = item.find(key);
    return v && v->is_text() && !v->as_text().empty();
}

}  // namespace

std::optional<size_t> Velmora::selected_item_index() const
{
    const auto row_id = main_frame->first_selected_id();
    if (!row_id)
        return std::nullopt;
    // The search uses the row's id instead of its place in the table, so the index fits holdings()
    // as it stands at this moment.
    return find_item_by_row_id(holdings(), *row_id);
}

std::optional<size_t> Velmora::selected_item_or_warn(const QString& warning)
{
    // The warning is meant for an empty selection alone. Callers treat a missing index as a reason
    // to stop and add no message of their own.
    if (!main_frame->first_selected_id()) {
        platform.prompts.warning(root, QStringLiteral("Warning"), warning);
        return std::nullopt;
    }
    return selected_item_index();
}

bool Velmora::select_item_with_row_id(const std::string& id)
{
    if (const auto row = main_frame->row_of_id(id)) {
        main_frame->select_only(*row);
        return true;
    }
    platform.prompts.warning(root, QStringLiteral("Warning"), QStringLiteral("That item is no longer in the collection"));
    return false;
}

void Velmora::show_context_menu(int row, const QPoint& global_position)
{
    if (row < 0 || row >= main_frame->row_count())
        return;
    // The clicked row becomes the selection before anything else, since selected_item_index() on
    // the next line works from the selection.
    main_frame->select_only(row);
    const std::optional<size_t> index = selected_item_index();
    // Each entry acts on the row chosen now, whatever refreshes come before
    // the user picks one.
    const std::string id = main_frame->row_id(row);

    auto* menu = new QMenu(root);
    menu->setObjectName(QStringLiteral("context_menu"));
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->setTearOffEnabled(false);
    auto add = [&](const QString& text, const char* name, bool enabled, void (Velmora::*action)()) {
        QAction* entry = menu->addAction(text);
        entry->setObjectName(QString::fromLatin1(name));
        entry->setEnabled(enabled);
        // The id and the action are captured by value because the entry fires after this method
        // has returned. If the row is gone, select_item_with_row_id() warns and the action does
        // not run.
        QObject::connect(entry, &QAction::triggered, root, [this, id, action] {
            if (select_item_with_row_id(id))
                (this->*action)();
        });
    };
    // The index is tested before the item is read. A row without a matching item gets its two view
    // entries greyed out.
    const bool has_invoice = index && has_text(holdings()[*index], "invoice");
    const bool has_image = index && has_text(holdings()[*index], "image");
    add(QStringLiteral("✏️ Edit Item"), "edit_item_entry", true, &Velmora::edit_selected);
    add(QStringLiteral("📋 View Invoice"), "view_invoice_entry", has_invoice, &Velmora::view_invoice_of_selected);
    add(QStringLiteral("🖼️ View Image"), "view_image_entry", has_image, &Velmora::view_image_of_selected);
    add(QStringLiteral("📋 Duplicate Item"), "duplicate_entry", true, &Velmora::duplicate_selected);
    add(QStringLiteral("💰 Record Sale..."), "record_sale_entry", true, &Velmora::record_sale_selected);
    // Without a link to open, this entry is left out of the menu, unlike the view entries, which
    // stay visible but disabled.
    if (index && verify_url(holdings()[*index]))
        add(QStringLiteral("🔎 Verify Certificate"), "verify_certificate_entry", true, &Velmora::verify_selected_certificate);
    menu->addSeparator();
    add(QStringLiteral("❌ Delete Item"), "delete_entry", true, &Velmora::delete_selected);
    // popup() returns while the menu is still open. That is why the menu is created on the heap
    // and deletes itself when it closes.
    menu->popup(global_position);
}

void Velmora::verify_selected_certificate()
{
    // The link is worked out again from the item selected at the time of the click, and nothing
    // happens if that item has none.
    if (const auto index = selected_item_index())
        if (const auto url = verify_url(holdings()[*index]))
            platform.desktop.open_url(QString::fromStdString(*url));
}

void Velmora::view_invoice_of_selected()
{
    if (const auto index = selected_item_index())
        view_invoice_selected(*index);
}

void Velmora::view_image_of_selected()
{
    if (const auto index = selected_item_index())
        view_image_selected(*index);
}

void Velmora::view_invoice_selected(size_t item_index)
{
    // has_text() also vouches for the find() in the next line: once it is true, the key exists and
    // holds text, so the pointer can be used without another test.
    if (item_index < holdings().size() && has_text(holdings()[item_index], "invoice"))
        open_invoice_file(QString::fromStdString(std::string(holdings()[item_index].find("invoice")->as_text())));
    else
        platform.prompts.information(root, QStringLiteral("No Invoice"),
                                     QStringLiteral("This item doesn't have an invoice attached."));
}

void Velmora::view_image_selected(size_t item_index)
{
    if (item_index < holdings().size() && has_text(holdings()[item_index], "image"))
        open_image_file(QString::fromStdString(std::string(holdings()[item_index].find("image")->as_text())));
    else
        platform.prompts.information(root, QStringLiteral("No Image"),
                                     QStringLiteral("This item doesn't have an image attached."));
}

void Velmora::on_drag_start(int row)
{
    // Rejecting negative rows here is what allows on_drag_release() to convert the stored position
    // to an unsigned index.
    if (row < 0 || row >= main_frame->row_count())
        return;
    drag_data.item = main_frame->row_id(row);
    drag_data.index = row;
}

void Velmora::on_drag_release(int row)
{
    // Rows are rebuilt in the same order by every refresh, so a position
    // recorded before a price cycle still names the pressed item.
    const std::optional<int> source = drag_data.index;
    // Cleared before the checks, so that a drop which is turned down leaves nothing behind for the
    // next release.
    drag_data = {};
    // Ignores a release without a recorded press, a drop on the same row and a drop outside the
    // list: with 4 holdings, row 4 is refused. The source is tested as well, because the list may
    // have become shorter since the press.
    if (!source || row < 0 || row == *source || row >= static_cast<int>(holdings().size()) ||
        *source >= static_cast<int>(holdings().size()))
        return;
    collection.move_item(static_cast<size_t>(*source), static_cast<size_t>(row));
    set_status(QStringLiteral("Item reordered successfully"));
}

void Velmora::duplicate_selected()
{
    const std::optional<size_t> index = selected_item_or_warn(QStringLiteral("Please select an item to duplicate"));
    if (!index)
        return;
    // The name is taken before the duplicate is made, because the index belongs to the list as it
    // was before that change.
    const QString shown = QString::fromStdString(record_name(holdings()[*index]));
    collection.duplicate_item(*index, std::time(nullptr));
    platform.prompts.information(root, QStringLiteral("Success"), QStringLiteral("Duplicated '%1'").arg(shown));
}

void Velmora::delete_selected()
{
    const auto name = main_frame->first_selected_name();
    if (!name) {
        platform.prompts.warning(root, QStringLiteral("Warning"), QStringLiteral("Please select an item to delete"));
        return;
    }
    // The item is taken now: the question may stay open across price cycles.
    const std::optional<size_t> index = selected_item_index();
    // This is a copy and not a reference, since the list may change while the question is open. It
    // serves below to find the same item again.
    const JsonValue chosen = index ? holdings()[*index] : JsonValue();
    // Deleting an item with attachments leads to its files being removed later, so it falls under
    // the same refusal as the clean-ups. An item without attachments passes.
    if (has_attachment(chosen) && refuse_attachment_deletion(root))
        return;
    const QString shown = QString::fromStdString(*name);
    if (!platform.prompts.question(root, QStringLiteral("Confirm Delete"),
                                   QStringLiteral("Are you sure you want to delete '%1'?").arg(shown)))
        return;
    if (!index)
        return;
    // The item may have moved while the question was open, so it is looked up again and the delete
    // uses the new position. Using the old index could remove a neighbour.
    const std::optional<size_t> now = find_record(holdings(), chosen, *index);
    if (!now) {
        platform.prompts.warning(root, QStringLiteral("Warning"),
                                 QStringLiteral("'%1' is no longer in the collection; nothing was deleted").arg(shown));
        return;
    }
    // Its attachment files go once the delete can no longer be undone.
    collection.delete_item(*now);
    set_status(QStringLiteral("Deleted ") + shown);
}

void Velmora::on_item_double_click()
{
    const std::optional<size_t> index = selected_item_index();
    if (!index)
        return;
    // screen_money() supplies a masked format in discreet mode, so the details follow the same
    // setting as the price label.
    const std::string text = item_details_text(holdings()[*index], get_live_prices_for_chart(), display_.currency,
                                               display_.rates, screen_money());
    platform.prompts.information(root, QStringLiteral("Item Details"), QString::fromStdString(text));
}

}  // namespace velmora
