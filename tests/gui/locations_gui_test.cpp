// SPDX-License-Identifier: GPL-3.0-or-later
// Locations and moved pieces through their windows.
#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QTimer>

#include "dialogs/location_form.h"
#include "dialogs/locations_dialog.h"
#include "dialogs/move_pieces_dialog.h"
#include "gui/app_fixture.h"
#include "records/location_record.h"
#include "support/two_holdings.h"
#include "views/portfolio_model.h"
#include "views/portfolio_tab.h"

namespace velmora::test {
namespace {

class LocationsWindow : public AppFixture {
protected:
    template <typename Dialog>
    Dialog* open(const std::function<void()>& opening)
    {
        flush_deletes();
        opening();
        return root->findChild<Dialog*>();
    }
};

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
    ASSERT_EQ(items.size(), 3u);
    EXPECT_EQ(pieces_held(items[0]), 3);
    EXPECT_EQ(pieces_held(items[1]), 2);
    EXPECT_EQ(location_id_of(items[1]), 1);
    EXPECT_NE(read_file("bullion_collection.json").find("\"location_id\": 1"), std::string::npos);
    EXPECT_EQ(app->portfolio()->model()->rowCount(), 3);
    list->fill();
    EXPECT_EQ(table->item(0, 4)->text(), QStringLiteral("1"));
    EXPECT_EQ(app->collection().undo_name(), "Move 2 of '" + record_name(items[0]) + "'");
}

}  // namespace
}  // namespace velmora
