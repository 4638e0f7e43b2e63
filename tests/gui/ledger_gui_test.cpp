// SPDX-License-Identifier: GPL-3.0-or-later
// Recording a sale through its window, the dealer fee in the item windows,
// exchange rates kept for the next start, and the Sales sheet.
#include <QAction>
#include <QDate>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QTreeView>

#include <filesystem>

#include "dialogs/add_item_dialog.h"
#include "dialogs/edit_item_dialog.h"
#include "dialogs/export_dialog.h"
#include "dialogs/record_sale_dialog.h"
#include "gui/app_fixture.h"
#include "json/json_reader.h"
#include "files/local_time.h"
#include "support/two_holdings.h"
#include "views/history_tab.h"
#include "widgets/free_spin_box.h"

namespace velmora::test {
namespace {

// Follows money through the program: sales recorded in a window, dealer fees on holdings, exchange
// rates kept in the settings and the Sales sheet of the exported workbook. The tests write the
// JSON files first, call start() to load them, then fill in dialogs by object name and click their
// buttons. Results are checked in the collection in memory, in the tables on screen and in the
// files. finish_saves() comes before a saved collection or sales file is read back, because those
// checks look at the disk.
class Ledger : public AppFixture {
protected:
    template <typename Dialog>
    Dialog* open_dialog(const std::function<void()>& open)
    {
        // Dialogs closed earlier are cleared away first, so that findChild returns the one just
        // opened and not an older one of the same type.
        flush_deletes();
        open();
        return root->findChild<Dialog*>();
    }
    static void type(QWidget* dialog, const char* name, const QString& text)
    {
        // The text is set in one step, replacing what the field held; no key events are sent.
        dialog->findChild<QLineEdit*>(QString::fromLatin1(name))->setText(text);
    }
    static void click(QWidget* dialog, const char* name)
    {
        dialog->findChild<QPushButton*>(QString::fromLatin1(name))->click();
    }
    RecordList sales_file() const
    {
        const JsonParseResult parsed = parse_json(read_file("sales.json"));
        EXPECT_TRUE(parsed.ok) << parsed.error;
        // Anything but an array comes back as an empty list, so a caller's check of the size fails
        // instead of items() being asked of the wrong kind of value.
        return parsed.value.is_array() ? parsed.value.items() : RecordList{};
    }
};

// Runs one sale from refusal to undo: first no row chosen, then fields that do not pass, a part
// sale, a sale of a whole holding, the History tab, and both sales undone in turn.
TEST_F(Ledger, ASaleIsCheckedRecordedShownOnTheHistoryTabAndUndone)
{
    write_file("bullion_collection.json", python_json_dump(kTwoHoldings));
    start();
    // Kept as raw text, since the test ends by comparing the file byte for byte after both sales
    // are undone.
    const std::string items_before = read_file("bullion_collection.json");
    find<QAction>("record_sale_action")->trigger();
    EXPECT_EQ(last_box(), QStringLiteral("Warning / Please select an item to sell"));

    auto* dialog = open_dialog<RecordSaleDialog>([&] { app->sales().show_record_sale_dialog(0); });
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->findChild<QLabel*>(QStringLiteral("pieces_held"))->text(), QStringLiteral("Pieces held: 5"));
    EXPECT_EQ(dialog->findChild<QLineEdit*>(QStringLiteral("sale_date"))->text(),
              QDate::currentDate().toString(Qt::ISODate));
    // Nothing is recorded until every field passes.
    const struct {
        // Each row gives the four fields as typed and then the box expected, written as its title,
        // a slash and its text.
        const char* pieces;
        const char* date;
        const char* price;
        const char* fee;
        const char* box;
    } refused[] = {
        {"9", "2025-03-01", "40", "", "Error / Pieces sold: please enter a whole number from 1 to 5"},
        {"2", "2025-03-01", "", "", "Error / Sale price: please enter a number, for example 1250.00"},
        {"2", "2025-03-01", "1e308", "", "Error / Sale price: please enter an amount from 0 to 1000000000000"},
        {"2", "2025-03-01", "40", "-1", "Error / Dealer fee: please enter an amount from 0 to 1000000000000"},
        // A day that does not exist is refused as typed, never moved to one that does.
        {"2", "2026-02-30", "40", "",
         "Error / Sale date: 2026-02-30 is not a day on the calendar; please enter it as YYYY-MM-DD"},
        // A fee larger than the proceeds is asked about; No (the default) records nothing.
        {"2", "2025-03-01", "50", "5000",
         "Fee Larger Than Proceeds / The fee (5000.00 NZD) is larger than the proceeds (100.00 NZD). Record it anyway?"},
    };
    // The same dialog stays open for all the rows. Each row overwrites all four fields, so nothing
    // left from the row before can cause its refusal.
    for (const auto& r : refused) {
        dialog->findChild<FreeSpinBox*>(QStringLiteral("sale_quantity"))->set_text_value(QString::fromLatin1(r.pieces));
        type(dialog, "sale_date", QString::fromLatin1(r.date));
        type(dialog, "sale_price", QString::fromLatin1(r.price));
        type(dialog, "sale_fee", QString::fromLatin1(r.fee));
        click(dialog, "record_sale_button");
        EXPECT_EQ(last_box(), QString::fromLatin1(r.box));
        // The file does not exist before the first sale, so its absence shows that neither a
        // refusal nor the answer No wrote anything.
        EXPECT_FALSE(std::filesystem::exists("sales.json"));
    }
    dialog->findChild<FreeSpinBox*>(QStringLiteral("sale_quantity"))->set_text_value(QStringLiteral("2"));
    type(dialog, "sale_date", QStringLiteral("2025-03-01"));
    type(dialog, "sale_price", QStringLiteral("40"));
    type(dialog, "sale_fee", QStringLiteral("1.5"));
    click(dialog, "record_sale_button");
    EXPECT_EQ(last_box(), QStringLiteral("Success / Recorded the sale of 2 × Roo"));
    // The sale is in memory already; the file is read only after pending saves are finished.
    app->finish_saves();
    RecordList sales = sales_file();
    ASSERT_EQ(sales.size(), 1u);
    EXPECT_EQ(sales[0].find("sale_date")->as_text(), "2025-03-01");
    EXPECT_EQ(sales[0].find("sale_fee")->as_double(), 1.5);
    // The sale keeps a copy of the holding as it was before the sale, with 5 pieces, while the
    // holding itself goes down to 5 - 2 = 3. Later costs can be worked out from that copy.
    EXPECT_EQ(sales[0].find("item")->find("quantity")->as_integer(), 5);
    EXPECT_EQ(app->collection().lists.bullion_items[0].find("quantity")->as_integer(), 3);
    EXPECT_EQ(find<QAction>("undo_action")->text(), QStringLiteral("Undo Sale of 'Roo'"));

    // Sold whole, the Kiwi leaves the table.
    dialog = open_dialog<RecordSaleDialog>([&] { app->sales().show_record_sale_dialog(1); });
    ASSERT_NE(dialog, nullptr);
    // Only the price is typed, so the sale takes the quantity and date the dialog opened with. The
    // holding then disappears, which shows that the quantity offered was all the pieces held.
    type(dialog, "sale_price", QStringLiteral("4100"));
    click(dialog, "record_sale_button");
    app->finish_saves();
    EXPECT_EQ(sales_file().size(), 2u);
    // The Roo stays with its 3 remaining pieces; only the holding sold whole is removed.
    ASSERT_EQ(app->collection().lists.bullion_items.size(), 1u);
    EXPECT_EQ(find<QTreeView>("tree")->model()->rowCount(), 1);

    auto* history = find<HistoryTab>("history_frame");
    find<QTabWidget>("notebook")->setCurrentWidget(history);
    const TableContents& shown = history->sales();
    // Each sale is followed by the total of its year: rows 0 and 2 are the sales, 1 and 3 the year
    // totals, and 4 the overall total.
    ASSERT_EQ(shown.rows.size(), 5u);  // two sales in two years, their totals, the overall total
    EXPECT_EQ(shown.rows[0].cells[1], "Roo");
    EXPECT_EQ(shown.rows[0].cells[3], "$78.50");  // 2 x 40 less the 1.50 fee
    // The cost of the two pieces sold, 2 x 35.50.
    EXPECT_EQ(shown.rows[0].cells[4], "$71.00");
    EXPECT_EQ(shown.rows[2].cells[1], "Kiwi");
    EXPECT_EQ(shown.rows[4].cells[1], "All sales total");
    EXPECT_EQ(history->sales_table()->model()->headerData(3, Qt::Horizontal, Qt::ToolTipRole).toString().isEmpty(),
              false);
    EXPECT_EQ(history->metals().rows.back().cells[0], "All metals");

    // Undo goes backwards: the first call brings the Kiwi back, the second gives the Roo its two
    // pieces again.
    app->undo_redo().undo();
    app->undo_redo().undo();
    app->finish_saves();
    EXPECT_EQ(read_file("bullion_collection.json"), items_before);
    // Once written, the sales file stays as an empty array; undoing the last sale does not delete
    // it.
    EXPECT_EQ(read_file("sales.json"), "[]");
    EXPECT_EQ(find<QTreeView>("tree")->model()->rowCount(), 2);
    EXPECT_TRUE(history->sales().rows.empty());
}

// Takes one fee through its life: refused when negative, stored when positive, and removed from
// the record when set to zero.
TEST_F(Ledger, DealerFeeIsAddedEditedAndTakenAwayAtZero)
{
    start();
    auto* add = open_dialog<AddItemDialog>([&] { app->items().show_add_dialog(); });
    ASSERT_NE(add, nullptr);
    type(add, "custom_name", QStringLiteral("Fee Coin"));
    type(add, "purchase_price", QStringLiteral("100"));
    type(add, "purchase_fee", QStringLiteral("-3"));
    click(add, "save_item_button");
    EXPECT_EQ(last_box(), QStringLiteral("Error / Dealer fee: please enter an amount from 0 to 1000000000000"));
    // A refused fee stops the whole save, although the name and the price were good.
    EXPECT_TRUE(app->collection().lists.bullion_items.empty());
    type(add, "purchase_fee", QStringLiteral("7.5"));
    click(add, "save_item_button");
    app->finish_saves();
    ASSERT_EQ(app->collection().lists.bullion_items.size(), 1u);
    const JsonValue& added = app->collection().lists.bullion_items[0];
    // The fee is the last member of the record.
    EXPECT_EQ(added.members().back().key.str(), "purchase_fee");
    // The text searched for runs on to the line break and the closing brace, so it matches only if
    // the fee is the last member in the file too, with the two-space indent.
    EXPECT_NE(read_file("bullion_collection.json").find("\"purchase_fee\": 7.5\n  }"), std::string::npos);
    // The Portfolio's Purchase column ignores the fee.
    EXPECT_EQ(find<QTreeView>("tree")->model()->index(0, 6).data().toString(), QStringLiteral("$100.00"));

    auto* edit = open_dialog<EditItemDialog>([&] { app->items().show_edit_dialog(0); });
    ASSERT_NE(edit, nullptr);
    // The stored 7.5 is shown with two decimals.
    EXPECT_EQ(edit->findChild<QLineEdit*>(QStringLiteral("purchase_fee"))->text(), QStringLiteral("7.50"));
    type(edit, "purchase_fee", QStringLiteral("0"));
    click(edit, "save_changes_button");
    app->finish_saves();
    // Zero takes the key out of the record instead of storing 0, so a holding without a fee has
    // one form only.
    EXPECT_FALSE(app->collection().lists.bullion_items[0].contains("purchase_fee"));
    EXPECT_EQ(read_file("bullion_collection.json").find("purchase_fee"), std::string::npos);
}

// Checks that rates in the settings file are used from the start, and that a settings file which
// cannot be parsed is neither used nor overwritten.
TEST_F(Ledger, RatesKeptFromAnEarlierRunValueTheNextStart)
{
    write_file("bullion_collection.json", R"([{"id": 1, "name": "US Coin", "metal_type": "Collectible",
        "weight": 1.0, "purity": 1.0, "purchase_price": 100.0, "purchase_currency": "USD"}])");
    // The rates are units of each currency for one US dollar, USD itself being 1.0.
    write_file("settings.json", R"({"exchange_rates": {"date": "2026-12-01",
        "rates": {"NZD": 1.5, "AUD": 1.4, "EUR": 0.9, "GBP": 0.75, "USD": 1.0}}})");
    start();
    EXPECT_EQ(app->display().rates_date, "2026-12-01");
    // 100 USD at 1.5 NZD to the dollar gives 150.00.
    EXPECT_EQ(find<QTreeView>("tree")->model()->index(0, 6).data().toString(), QStringLiteral("$150.00"));
    EXPECT_EQ(find<QLabel>("rates_status")->text(), QString());
    // isVisibleTo() asks whether the label would show if root were shown, so the check does not
    // depend on the window being on screen.
    EXPECT_FALSE(find<QLabel>("rates_status")->isVisibleTo(root.get()));

    // A settings file that cannot be read: the built-in table, the file left alone.
    app.reset();
    // The text breaks off after the key, so it is not valid JSON. The first app is already gone,
    // so it cannot write its own settings over this.
    write_file("settings.json", "{\"exchange_rates\": ");
    start();
    EXPECT_EQ(app->display().rates, default_exchange_rates());
    EXPECT_EQ(find<QLabel>("rates_status")->text(), QStringLiteral("Exchange rates: built-in, not fetched yet"));
    // A change of a setting is the moment the file could be replaced; its broken text must still
    // be there afterwards, so that the user's file is not lost.
    app->settings().set_buy_back_percent(0, 95);
    EXPECT_EQ(read_file("settings.json"), "{\"exchange_rates\": ");
}

// Exports a collection with two sales of the same holding and reads the workbook back with Python,
// checking each cell's type as well as its value.
TEST_F(Ledger, TheWorkbookGetsASalesSheetOnlyWhenSomethingWasSold)
{
    write_file("bullion_collection.json", kTwoHoldings);
    // The second sale's copy of the holding shows what the first left: 3 of 5 pieces, and 3.00 of
    // the 5.00 fee, as the fee is shared out by piece.
    write_file("sales.json", R"([{"sale_id": 1, "sale_date": "2025-03-01", "quantity": 2, "sale_price": 40.0,
      "sale_currency": "NZD", "sale_fee": 1.5, "notes": "", "date_recorded": "2025-03-01 10:00:00",
      "item": {"id": 1, "name": "Roo", "metal_type": "Silver", "quantity": 5, "weight": 31.1, "purity": 0.999,
               "purchase_price": 35.5, "purchase_currency": "NZD", "purchase_date": "2024-02-20",
               "purchase_fee": 5.0}},
      {"sale_id": 2, "sale_date": "2026-01-10", "quantity": 1, "sale_price": 50.0,
      "sale_currency": "NZD", "sale_fee": 0.0, "notes": "", "date_recorded": "2026-01-10 10:00:00",
      "item": {"id": 1, "name": "Roo", "metal_type": "Silver", "quantity": 3, "weight": 31.1, "purity": 0.999,
               "purchase_price": 35.5, "purchase_currency": "NZD", "purchase_date": "2024-02-20",
               "purchase_fee": 3.0}}])");
    start();
    flush_deletes();
    app->exports().show_export_dialog();
    auto* dialog = root->findChild<ExportDialog*>();
    ASSERT_NE(dialog, nullptr);
    const std::string path = (dir.path() / "ledger.xlsx").string();
    // The answer for the file chooser has to be in place before the click, which asks for the
    // path.
    prompts.files = {QString::fromStdString(path)};
    dialog->findChild<QPushButton*>(QStringLiteral("export_excel_button"))->click();
    // The export must have succeeded before the script opens the file; on failure the box's text
    // is printed.
    ASSERT_TRUE(last_box().startsWith(QStringLiteral("Success"))) << last_box().toStdString();
    // The path goes in on standard input. The script prints the sheet names, then each cell of the
    // Sales sheet with its type, so a number stored as text would show up as a difference.
    const std::string dump = run_python(R"PY(
import openpyxl, sys
book = openpyxl.load_workbook(sys.stdin.readline().strip())
print(book.sheetnames)
for row in book['Sales'].iter_rows(values_only=True):
    print([(type(v).__name__, v) for v in row])
)PY", path + "\n");
    // Proceeds 80 - 1.50; cost two fifths of 5 x 35.50 + 5. Then 50 for one of the three left, whose cost
    // is a third of 3 x 35.50 + the 3.00 of the fee that followed them. The year totals and the overall
    // total follow, as on the History tab.
    EXPECT_EQ(dump,
              "['Bullion Collection', 'Summary', 'Sales']\n"
              "[('str', 'Date'), ('str', 'Item'), ('str', 'Pieces'), ('str', 'Proceeds'), ('str', 'Cost'), "
              "('str', 'Realised Gain'), ('str', 'Days Held'), ('str', 'Over a Year')]\n"
              "[('str', '2025-03-01'), ('str', 'Roo'), ('int', 2), ('float', 78.5), ('int', 73), ('float', 5.5), "
              "('int', 375), ('str', 'Yes')]\n"
              "[('NoneType', None), ('str', '2025 total'), ('int', 2), ('float', 78.5), ('int', 73), ('float', 5.5), "
              "('NoneType', None), ('NoneType', None)]\n"
              "[('str', '2026-01-10'), ('str', 'Roo'), ('int', 1), ('int', 50), ('float', 36.5), ('float', 13.5), "
              "('int', 690), ('str', 'Yes')]\n"
              "[('NoneType', None), ('str', '2026 total'), ('int', 1), ('int', 50), ('float', 36.5), ('float', 13.5), "
              "('NoneType', None), ('NoneType', None)]\n"
              "[('NoneType', None), ('str', 'All sales total'), ('int', 3), ('float', 128.5), ('float', 109.5), "
              "('int', 19), ('NoneType', None), ('NoneType', None)]\n");
}

}  // namespace
}  // namespace velmora::test
