// SPDX-License-Identifier: GPL-3.0-or-later
// The custom item database, the CSV import and the dealer search.
#include <QMainWindow>

#include <ctime>

#include "platform/prompts.h"
#include "app/velmora.h"
#include "dialogs/custom_item_dialog.h"
#include "dialogs/website_search_dialog.h"
#include "reports/csv_import.h"
#include "store/custom_item_checks.h"
#include "store/file_io.h"
#include "views/database_tab.h"

namespace velmora {
namespace {

// Runs the Database tab: its actions add, edit, delete and clear custom items and import holdings
// from a CSV file. The tab hands back a selected name, which is looked up in the collection's list
// to get an index. Deleting and clearing go through the collection and then refill the table,
// which does not follow the list by itself here. Dialogs get a DialogContext in place of this
// object.
DatabaseTab* database_tab(QWidget* page) { return static_cast<DatabaseTab*>(page); }

}  // namespace

void Velmora::setup_database_tab()
{
    // The lambdas are matched to the fields of DatabaseTab::Actions by position, so changing the
    // order on one side alone would connect actions to the wrong operations.
    DatabaseTab::Actions actions{
        [this] { refresh_database_display(); },  [this] { show_add_custom_item_dialog(); },
        [this] { import_items(); },              [this] { maintenance_.show_invoice_manager(); },
        [this] { clear_all_custom_items(); },    [this] { edit_custom_item(); },
        [this] { delete_custom_item(); },
    };
    database_frame = new DatabaseTab(std::move(actions), notebook);
    refresh_database_display();
}

void Velmora::refresh_database_display()
{
    database_tab(database_frame)->show_items(collection.lists.custom_items);
}

void Velmora::show_add_custom_item_dialog()
{
    (new CustomItemDialog(dialog_context(), std::nullopt))->show();
}

void Velmora::edit_custom_item()
{
    const auto name = database_tab(database_frame)->first_selected_name();
    if (!name) {
        platform.prompts.warning(root, QStringLiteral("Warning"), QStringLiteral("Please select a custom item to edit"));
        return;
    }
    // The table may show a name that has since left the list; then no dialog opens.
    if (const auto index = find_custom_item(collection.lists.custom_items, *name))
        show_edit_custom_item_dialog(*index);
}

void Velmora::show_edit_custom_item_dialog(size_t index)
{
    // Guards against an index that no longer fits the list. With an empty list even index 0 is
    // refused, as 0 < 0 is false.
    if (index < collection.lists.custom_items.size())
        (new CustomItemDialog(dialog_context(), index))->show();
}

void Velmora::delete_custom_item()
{
    const auto name = database_tab(database_frame)->first_selected_name();
    if (!name) {
        platform.prompts.warning(root, QStringLiteral("Warning"), QStringLiteral("Please select a custom item to delete"));
        return;
    }
    const QString shown = QString::fromStdString(*name);
    if (!platform.prompts.question(
            root, QStringLiteral("Confirm Delete"),
            QStringLiteral("Are you sure you want to delete '%1' from the custom items database?").arg(shown)))
        return;
    // The index is looked up after the answer, so it fits the list as it is at the moment of
    // deletion. An item that is gone by then ends the method without a success message.
    const auto index = find_custom_item(collection.lists.custom_items, *name);
    if (!index)
        return;
    collection.delete_custom_item(*index);
    refresh_database_display();
    platform.prompts.information(root, QStringLiteral("Success"),
                                 QStringLiteral("Deleted '%1' from custom items database").arg(shown));
}

void Velmora::clear_all_custom_items()
{
    // Checked before the question, so the user is not asked to confirm clearing an empty list.
    if (collection.lists.custom_items.empty()) {
        platform.prompts.information(root, QStringLiteral("Info"),
                                     QStringLiteral("The custom items database is already empty"));
        return;
    }
    if (!platform.prompts.question(root, QStringLiteral("Confirm Clear"),
                                   QStringLiteral("Are you sure you want to delete ALL custom items from the database? "
                                                  "This action cannot be undone.")))
        return;
    collection.clear_custom_items();
    refresh_database_display();
    platform.prompts.information(root, QStringLiteral("Success"),
                                 QStringLiteral("All custom items have been deleted from the database"));
}

void Velmora::import_items()
{
    const QString path = platform.prompts.open_file(root, QStringLiteral("Import Items from CSV"),
                                                    QStringLiteral("CSV files (*.csv);;All files (*.*)"));
    // An empty path means that no file was chosen, and the import ends without a message.
    if (path.isEmpty())
        return;
    // Returns nothing, so "return fail(...)" can show the error and leave this void method in one
    // statement.
    auto fail = [&](const std::string& error) {
        platform.prompts.error(root, QStringLiteral("Import Error"),
                               QStringLiteral("Could not import items: ") + QString::fromStdString(error));
    };
    const ReadResult read = read_whole_file(path.toStdString());
    if (!read.ok)
        return fail(read.error);
    // All rows are converted before any is added: a failing row adds nothing.
    CsvImport imported = convert_csv_items(read.content, static_cast<std::int64_t>(holdings().size()) + 1,
                                           display_.currency, std::time(nullptr));
    if (!imported.ok)
        return fail(imported.error);
    // Counted before the records are moved into the collection, because the message below still
    // needs the number. The description follows it: 1 gives "Import of 1 Item", 3 gives "Import of
    // 3 Items".
    const size_t count = imported.records.size();
    collection.add_items(std::move(imported.records),
                         "Import of " + std::to_string(count) + (count == 1 ? " Item" : " Items"));
    QString text = QStringLiteral("Successfully imported %1 items").arg(count);
    // Naming the separator lets the user notice a file that was split in an unexpected way. With a
    // separator other than these two the message stays as it is.
    if (imported.delimiter == ';')
        text += QStringLiteral(" (cells separated by semicolons)");
    else if (imported.delimiter == '\t')
        text += QStringLiteral(" (cells separated by tabs)");
    platform.prompts.information(root, QStringLiteral("Import Complete"), text);
}

void Velmora::show_website_search()
{
    (new WebsiteSearchDialog(dialog_context()))->show();
}

}  // namespace velmora
