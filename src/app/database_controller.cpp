// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/database_controller.h"

#include <QWidget>

#include <ctime>

#include "collection/collection.h"
#include "dialogs/custom_item_dialog.h"
#include "dialogs/website_search_dialog.h"
#include "platform/prompts.h"
#include "records/location_record.h"
#include "reports/csv_import.h"
#include "records/custom_item_checks.h"
#include "files/file_io.h"
#include "views/database_tab.h"

namespace velmora {

// Runs the custom item list and the CSV import: the tab's buttons come back here as callbacks,
// which ask the user through the prompts, change the collection and report the outcome. make_tab
// has to run first, because refreshing, editing and deleting use tab_ without testing it. The tab
// only shows collection_.lists.custom_items, so a method here that changes that list refreshes the
// tab itself afterwards.
DatabaseController::DatabaseController(QWidget* root, Prompts& prompts, Collection& collection,
                                       const DisplayState& display, Hooks hooks)
    : root_(root), prompts_(prompts), collection_(collection), display_(display), hooks_(std::move(hooks))
{
}

DatabaseTab* DatabaseController::make_tab(QWidget* parent)
{
    // Filled by position, so the order must follow the fields of Actions. These lambdas all take
    // nothing and return nothing, so two swapped ones could still compile and tie a button to the
    // wrong action.
    DatabaseTab::Actions actions{
        [this] { refresh_database_display(); },  [this] { show_add_custom_item_dialog(); },
        [this] { import_items(); },              [this] { hooks_.show_invoice_manager(); },
        [this] { clear_all_custom_items(); },    [this] { edit_custom_item(); },
        [this] { delete_custom_item(); },
    };
    tab_ = new DatabaseTab(std::move(actions), parent);
    // Needs tab_ set by the line above; it fills the new tab, which would otherwise stay empty
    // until the first change.
    refresh_database_display();
    return tab_;
}

void DatabaseController::refresh_database_display()
{
    tab_->show_items(collection_.lists.custom_items);
}

void DatabaseController::show_add_custom_item_dialog()
{
    (new CustomItemDialog(hooks_.dialog_context(), std::nullopt))->show();
}

void DatabaseController::edit_custom_item()
{
    // The tab gives a name, not a row number, so the order on screen need not match the order of
    // the list. With several rows selected only the first counts.
    const auto name = tab_->first_selected_name();
    if (!name) {
        prompts_.warning(root_, QStringLiteral("Warning"), QStringLiteral("Please select a custom item to edit"));
        return;
    }
    // A name that is no longer in the list opens nothing.
    if (const auto index = find_custom_item(collection_.lists.custom_items, *name))
        show_edit_custom_item_dialog(*index);
}

void DatabaseController::show_edit_custom_item_dialog(size_t index)
{
    // With three items, indexes 0 to 2 open the dialog and 3 is ignored.
    if (index < collection_.lists.custom_items.size())
        (new CustomItemDialog(hooks_.dialog_context(), index))->show();
}

void DatabaseController::delete_custom_item()
{
    const auto name = tab_->first_selected_name();
    if (!name) {
        prompts_.warning(root_, QStringLiteral("Warning"), QStringLiteral("Please select a custom item to delete"));
        return;
    }
    const QString shown = QString::fromStdString(*name);
    if (!prompts_.question(
            root_, QStringLiteral("Confirm Delete"),
            QStringLiteral("Are you sure you want to delete '%1' from the custom items database?").arg(shown)))
        return;
    // Looked up only after the question is answered, so the index fits the list as it stands at
    // the deletion, even if it changed while the prompt was open.
    const auto index = find_custom_item(collection_.lists.custom_items, *name);
    if (!index)
        return;
    collection_.delete_custom_item(*index);
    refresh_database_display();
    prompts_.information(root_, QStringLiteral("Success"),
                                 QStringLiteral("Deleted '%1' from custom items database").arg(shown));
}

void DatabaseController::clear_all_custom_items()
{
    // Tested before the question, so nobody is asked to confirm clearing an empty list.
    if (collection_.lists.custom_items.empty()) {
        prompts_.information(root_, QStringLiteral("Info"),
                                     QStringLiteral("The custom items database is already empty"));
        return;
    }
    if (!prompts_.question(root_, QStringLiteral("Confirm Clear"),
                                   QStringLiteral("Are you sure you want to delete ALL custom items from the database? "
                                                  "This action cannot be undone.")))
        return;
    collection_.clear_custom_items();
    refresh_database_display();
    prompts_.information(root_, QStringLiteral("Success"),
                                 QStringLiteral("All custom items have been deleted from the database"));
}

void DatabaseController::import_items()
{
    const QString path = prompts_.open_file(root_, QStringLiteral("Import Items from CSV"),
                                                    QStringLiteral("CSV files (*.csv);;All files (*.*)"));
    // An empty path means the file prompt was cancelled, which ends the import without a message.
    if (path.isEmpty())
        return;
    // Returns nothing, which lets the checks below report an error and leave in one statement.
    auto fail = [&](const std::string& error) {
        prompts_.error(root_, QStringLiteral("Import Error"),
                               QStringLiteral("Could not import items: ") + QString::fromStdString(error));
    };
    const ReadResult read = read_whole_file(path.toStdString());
    if (!read.ok)
        return fail(read.error);
    // All rows are converted before any is added: a failing row adds nothing.
    CsvImport imported = convert_csv_items(read.content, static_cast<std::int64_t>(collection_.lists.bullion_items.size()) + 1,
                                           display_.currency, std::time(nullptr));
    if (!imported.ok)
        return fail(imported.error);
    // Counted now because the records are moved into the collection further down, after which the
    // list here can no longer be relied on.
    const size_t count = imported.records.size();
    // Also has to come before that move, as it works on the same records. What it returns are the
    // locations still to be added.
    RecordList made = place_by_name(imported.records, imported.location_names, collection_.lists.locations);
    QStringList made_names;
    // The names are gathered before the locations are moved away. Each location must have a name
    // field, since the result of find is used without a test.
    for (const JsonValue& location : made)
        made_names << QString::fromStdString(std::string(location.find("name")->as_text()));
    // Items and their new locations go in with one call under one label: "Import of 1 Item" for a
    // single record, "Import of 12 Items" for twelve.
    collection_.add_items_and_locations(std::move(imported.records), std::move(made),
                                        "Import of " + std::to_string(count) + (count == 1 ? " Item" : " Items"));
    QString text = QStringLiteral("Successfully imported %1 items").arg(count);
    if (!made_names.isEmpty())
        text += QStringLiteral(" (new locations: %1)").arg(made_names.join(QStringLiteral(", ")));
    // Tells the user how the file was split; a separator other than a semicolon or a tab adds
    // nothing.
    if (imported.delimiter == ';')
        text += QStringLiteral(" (cells separated by semicolons)");
    else if (imported.delimiter == '\t')
        text += QStringLiteral(" (cells separated by tabs)");
    prompts_.information(root_, QStringLiteral("Import Complete"), text);
}

void DatabaseController::show_website_search()
{
    (new WebsiteSearchDialog(hooks_.dialog_context()))->show();
}

}  // namespace velmora
