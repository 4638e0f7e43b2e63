// SPDX-License-Identifier: GPL-3.0-or-later
// Locations and moved pieces through their windows.
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableWidget>
#include <QTimer>

#include "dialogs/add_item_dialog.h"
#include "dialogs/location_form.h"
#include "dialogs/location_picker.h"
#include "dialogs/locations_dialog.h"
#include "dialogs/move_pieces_dialog.h"
#include "gui/app_fixture.h"
#include "records/location_record.h"
#include "support/two_holdings.h"
#include "views/portfolio_model.h"
#include "views/history_tab.h"
#include "views/portfolio_tab.h"

namespace velmora::test {
namespace {

// Takes storage places through the program's windows: adding one, moving part of a holding to it,
// hiding the names and offering the last place used. The tests start from JSON files, open each
// window through open(), and compare the widgets with the collection in memory and the files on
// disk. The second test also ends the app and starts it again, so what it checks afterwards has to
// come from the saved files.
class LocationsWindow : public AppFixture {
protected:
    template <typename Dialog>
    Dialog* open(const std::function<void()>& opening)
    {
        // Clears away dialogs already closed, so that findChild cannot return an earlier one of
        // the same type.
        flush_deletes();
        opening();
        return root->findChild<Dialog*>();
    }
};

// Covers a refused limit, a location added and listed, and a holding split by moving some of its
// pieces.
TEST_F(LocationsWindow, ALocationIsCheckedAddedListedAndPiecesMovedToIt)
{
    write_file("bullion_collection.json", python_json_dump(kTwoHoldings));
    start();
    auto* list = open<LocationsDialog>([&] { find<QAction>("locations_action")->trigger(); });
    ASSERT_NE(list, nullptr);
    auto* form = open<LocationForm>([&] { list->add_location(); });
    ASSERT_NE(form, nullptr);
    form->findChild<QLineEdit*>(QStringLiteral("location_name"))->setText(QStringLiteral("Vault"));
    form->findChild<QComboBox*>(QStringLiteral("location_kind"))->setCurrentText(QStringLiteral("Vault company"));
    form->findChild<QLineEdit*>(QStringLiteral("location_limit"))->setText(QStringLiteral("ten thousand"));
    // save() tells by its result whether the form passed; here the limit is not a number, and no
    // location may be added.
    EXPECT_FALSE(form->save());
    EXPECT_EQ(last_box(), QStringLiteral("Invalid Location / Insured limit: please enter an amount from 0 to "
                                         "1000000000000, or leave it empty"));
    EXPECT_TRUE(app->collection().lists.locations.empty());
    form->findChild<QLineEdit*>(QStringLiteral("location_limit"))->setText(QStringLiteral("10000"));
    EXPECT_TRUE(form->save());
    form->accept();  // and the list is filled again
    ASSERT_EQ(app->collection().lists.locations.size(), 1u);
    auto* table = list->findChild<QTableWidget*>(QStringLiteral("locations_table"));
    EXPECT_EQ(table->item(0, 0)->text(), QStringLiteral("Vault"));
    // The plain 10000 typed is shown with its currency, thousands separators and two decimals.
    EXPECT_EQ(table->item(0, 2)->text(), QStringLiteral("NZ$10,000.00"));
    EXPECT_EQ(table->item(0, 4)->text(), QStringLiteral("0"));

    // Two of the five pieces of the first holding go to the vault.
    auto* move = open<MovePiecesDialog>([&] { app->locations().show_move_pieces_dialog(0); });
    ASSERT_NE(move, nullptr);
    auto* to = move->findChild<QComboBox*>(QStringLiteral("move_pieces_to"));
    ASSERT_EQ(to->count(), 1);  // not where they are now
    EXPECT_EQ(to->currentText(), QStringLiteral("Vault"));
    move->findChild<QSpinBox*>(QStringLiteral("move_pieces_count"))->setValue(2);
    move->findChild<QPushButton*>(QStringLiteral("move_pieces_ok"))->click();
    app->finish_saves();
    const RecordList& items = app->collection().lists.bullion_items;
    // Moving part of a holding splits it: the 5 pieces become 3 in the old record and 2 in a new
    // one directly after it, so two records become three.
    ASSERT_EQ(items.size(), 3u);
    EXPECT_EQ(pieces_held(items[0]), 3);
    EXPECT_EQ(pieces_held(items[1]), 2);
    // The first location added has the id 1, and the new record points to it by that id, not by
    // its name.
    EXPECT_EQ(location_id_of(items[1]), 1);
    EXPECT_NE(read_file("bullion_collection.json").find("\"location_id\": 1"), std::string::npos);
    EXPECT_EQ(app->portfolio()->model()->rowCount(), 3);
    list->fill();
    // This column counts holdings, not pieces: the two pieces moved are one record. The list is
    // filled again first, so that the count is up to date.
    EXPECT_EQ(table->item(0, 4)->text(), QStringLiteral("1"));
    EXPECT_EQ(app->collection().undo_name(), "Move 2 of '" + record_name(items[0]) + "'");
}

// Names hidden on screen say "Location N" in the By Location table and in
// the start's over-limit note; a new holding starts where the last was put,
// also after a restart.
TEST_F(LocationsWindow, NamesCanBeHiddenAndANewHoldingStartsWhereTheLastWasPutAcrossStarts)
{
    // Only the first location has a limit, so only that one can be over it.
    write_file("locations.json", R"([
  {"id": 1, "name": "ANZ box 12", "kind": "Bank box", "insured_limit": 1000, "insured_currency": "NZD"},
  {"id": 2, "name": "Home safe", "kind": "Home safe"}])");
    write_file("bullion_collection.json", R"([
  {"id": 1, "name": "Kiwi", "metal_type": "Gold", "quantity": 1, "weight": 31.1035, "purity": 0.9999,
   "purchase_price": 2500, "purchase_currency": "NZD", "purchase_date": "2024-01-15",
   "date_added": "2024-01-15 10:00:00", "location_id": 1}])");
    start();
    // The note needs the holding's value, so a price cycle runs before the status is read. The
    // gold holding at location 1 is then worth more than the limit of 1000 NZD.
    price_cycle(3000);
    EXPECT_TRUE(app->portfolio()->status().contains(QStringLiteral("⚠ ANZ box 12 over the limit by ")))
        << app->portfolio()->status().toStdString();

    find<QCheckBox>("mask_location_names")->setChecked(true);
    // The choice is in the settings file as soon as the box is ticked, with no finish_saves() in
    // between.
    EXPECT_NE(read_file("settings.json").find("\"mask_location_names\": true"), std::string::npos);
    auto* history = find<HistoryTab>("history_frame");
    find<QTabWidget>("notebook")->setCurrentWidget(history);
    app->history().refresh_history();
    const TableContents& shown = history->locations();
    ASSERT_GE(shown.rows.size(), 2u);
    EXPECT_EQ(shown.rows[0].cells[0], "Location 1");
    // rfind() with position 0 matches only at the start of the text; the amount after it depends
    // on the price and is left out.
    EXPECT_EQ(shown.rows[0].cells[8].rfind("⚠ over the limit by ", 0), 0u);
    for (const TableRow& row : shown.rows)
        EXPECT_EQ(row.cells[0].find("ANZ"), std::string::npos);

    auto* add = open<AddItemDialog>([&] { app->items().show_add_dialog(); });
    auto* picker = add->findChild<LocationPicker*>();
    // No holding has been added through the dialog yet, so there is no last place to offer.
    EXPECT_EQ(picker->currentText(), QStringLiteral("No location"));
    picker->setCurrentText(QStringLiteral("Home safe"));
    add->findChild<QLineEdit*>(QStringLiteral("custom_name"))->setText(QStringLiteral("Roo"));
    add->findChild<QLineEdit*>(QStringLiteral("purchase_price"))->setText(QStringLiteral("40"));
    add->findChild<QPushButton*>(QStringLiteral("save_item_button"))->click();
    // Id 2 is the Home safe from the file. The picker offered it by its real name although names
    // are hidden in the tables.
    EXPECT_EQ(location_id_of(app->collection().lists.bullion_items.back()), 2);
    app->finish_saves();

    // The app is destroyed before the window, and both before start(). The last place used and the
    // hidden names must now come from disk, which is why the saves were finished first.
    app.reset();
    root.reset();
    start();
    // The new app has to be given a price cycle of its own before its status can carry the note.
    price_cycle(3000);
    EXPECT_TRUE(app->portfolio()->status().contains(QStringLiteral("⚠ Location 1 over the limit by ")))
        << app->portfolio()->status().toStdString();
    EXPECT_FALSE(app->portfolio()->status().contains(QStringLiteral("ANZ")));
    add = open<AddItemDialog>([&] { app->items().show_add_dialog(); });
    // The same place is offered again after the restart, and the picker still shows its real name
    // while the status line says "Location 1".
    EXPECT_EQ(add->findChild<LocationPicker*>()->currentText(), QStringLiteral("Home safe"));
}

}  // namespace
}  // namespace velmora
