// SPDX-License-Identifier: GPL-3.0-or-later
// Adding and editing holdings, and opening their attachments.
#include <QMainWindow>

#include <filesystem>

#include "platform/desktop.h"
#include "platform/prompts.h"
#include "app/velmora.h"
#include "dialogs/add_item_dialog.h"
#include "dialogs/edit_item_dialog.h"
#include "views/portfolio_tab.h"

namespace velmora {
namespace {

// Starts the adding and editing of holdings and hands their attached files to the desktop. Editing
// goes from the table selection to an index, which is checked against holdings() before a dialog
// is built on it. The invoice and image openers differ in their messages alone and share one
// helper, which looks for the file before it asks the desktop to open it.
void open_attachment(Velmora& app, const QString& path, const QString& not_found, const QString& could_not_open)
{
    // With an error code passed in, exists() returns false on a failed lookup instead of throwing,
    // so such a path ends in the not-found message too.
    std::error_code ec;
    if (!std::filesystem::exists(path.toStdString(), ec)) {
        app.platform.prompts.error(app.root, QStringLiteral("Error"), not_found);
        return;
    }
    if (auto error = app.platform.desktop.open_with_default_app(path))
        app.platform.prompts.error(app.root, QStringLiteral("Error"), could_not_open + *error);
}

}  // namespace

void Velmora::show_add_dialog()
{
    auto* dialog = new AddItemDialog(dialog_context());
    dialog->show();
}

void Velmora::edit_selected()
{
    if (const auto index = selected_item_or_warn(QStringLiteral("Please select an item to edit")))
        show_edit_dialog(*index);
}

void Velmora::show_edit_dialog(size_t item_index)
{
    // The size test has to come first, as it guards the element access: with 3 holdings, index 3
    // stops here.
    if (item_index >= holdings().size() || !holdings()[item_index].is_object())
        return;
    auto* dialog = new EditItemDialog(dialog_context(), item_index);
    dialog->show();
}

void Velmora::open_invoice_file(const QString& path)
{
    open_attachment(*this, path, QStringLiteral("Invoice file not found"), QStringLiteral("Could not open invoice: "));
}

void Velmora::open_image_file(const QString& path)
{
    open_attachment(*this, path, QStringLiteral("Image file not found"), QStringLiteral("Could not open image: "));
}

}  // namespace velmora
