// SPDX-License-Identifier: GPL-3.0-or-later
// Selling a product across its purchases through its window, and correcting it whole.
#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTableWidget>

#include "dialogs/record_sale_dialog.h"
#include "dialogs/sell_by_product_dialog.h"
#include "gui/app_fixture.h"
#include "widgets/free_spin_box.h"

#include <algorithm>

namespace velmora::test {
namespace {

// Sells seven of nine equal pieces spread over three purchases and checks what each cost method
// takes, what is recorded and what the tax year report says. The fixture opens the window on this
// list, the tests fill its fields by object name, and record() either stores one sale per holding
// used or shows an error and leaves the collection alone. The dates, prices and fees of the Maple
// holdings differ, so the methods can be told apart by the pieces they take or by their cost; Kiwi
// has the same metal, weight and purity under another name and must stay out.
const char* kThreePurchases = R"([
 {"id": 1, "name": "Maple", "metal_type": "Gold", "quantity": 3, "weight": 31.1035, "purity": 0.9999,
  "purchase_price": 3000.0, "purchase_currency": "NZD", "purchase_date": "2023-01-10",
  "date_added": "2023-01-10 10:00:00", "purchase_fee": 30.0},
 {"id": 2, "name": "Kiwi", "metal_type": "Gold", "quantity": 1, "weight": 31.1035, "purity": 0.9999,
  "purchase_price": 2500.0, "purchase_currency": "NZD", "purchase_date": "2022-01-01",
  "date_added": "2022-01-01 10:00:00"},
 {"id": 3, "name": "Maple", "metal_type": "Gold", "quantity": 4, "weight": 31.1035, "purity": 0.9999,
  "purchase_price": 3500.0, "purchase_currency": "NZD", "purchase_date": "2024-02-15",
  "date_added": "2024-02-15 10:00:00"},
 {"id": 4, "name": "Maple", "metal_type": "Gold", "quantity": 2, "weight": 31.1035, "purity": 0.9999,
  "purchase_price": 2800.0, "purchase_currency": "NZD", "purchase_date": "2022-06-01",
  "date_added": "2022-06-01 10:00:00", "purchase_fee": 20.0}])";

class SellByProduct : public AppFixture {
protected:
    // The list has to be on disk before start() loads it. A failed ASSERT in SetUp keeps the test
    // body from running, so the tests use dialog without checking it again.
    void SetUp() override
    {
        write_file("bullion_collection.json", kThreePurchases);
        start();
        find<QAction>("sell_by_product_action")->trigger();
        dialog = root->findChild<SellByProductDialog*>();
        ASSERT_NE(dialog, nullptr);
    }
    template <typename T>
    T* field(const char* name)
    {
        // EXPECT is used because ASSERT cannot stand in a function that returns a value. A missing
        // widget is reported by name, but null is still returned to the caller.
        T* widget = dialog->findChild<T*>(QString::fromLatin1(name));
        EXPECT_NE(widget, nullptr) << name;
        return widget;
    }
    QString preview(int row, int column)
    {
        QTableWidgetItem* cell = field<QTableWidget>("sell_preview")->item(row, column);
        // A cell without an item reads as empty text, so a missing row shows up as a failed
        // comparison instead of a crash.
        return cell ? cell->text() : QString();
    }

    // Owned by the application's widget tree, not by the fixture; it is only valid while the
    // window exists.
    SellByProductDialog* dialog = nullptr;
};

TEST_F(SellByProduct, ThePreviewShowsWhatEachMethodTakesAndTheChosenOneIsRecorded)
{
    EXPECT_EQ(field<QComboBox>("sell_product")->currentText(),
              QStringLiteral("Maple — Gold, 31.1035 g, 0.9999 (9 pieces in 3 holdings)"));
    // findText gives -1 when nothing matches; this entry also checks the singular wording, "1
    // piece in 1 holding".
    EXPECT_GE(field<QComboBox>("sell_product")->findText(QStringLiteral("Kiwi — Gold, 31.1035 g, 0.9999 (1 piece in 1 holding)")), 0);
    EXPECT_EQ(field<QTableWidget>("sell_lots")->rowCount(), 3);
    // The preview follows the fields as they are filled, with nothing recorded yet. Seven of nine
    // pieces cannot come from one holding, so each method has to split the sale.
    field<QSpinBox>("sell_pieces")->setValue(7);
    field<QLineEdit>("sale_price")->setText(QStringLiteral("4000"));
    field<QLineEdit>("sale_fee")->setText(QStringLiteral("70"));
    field<QLineEdit>("sale_date")->setText(QStringLiteral("2025-03-01"));
    EXPECT_EQ(preview(0, 0), QStringLiteral("First in, first out"));
    // By purchase date the order is #4, #1, #3, which is not the order in the file. All 2 and all
    // 3 are taken, and the last 2 come from #3.
    EXPECT_EQ(preview(0, 1), QStringLiteral("2 of #4, 3 of #1, 2 of #3"));
    // Fees count towards cost: 2 × 2800 + 20 = 5620 from #4, 3 × 3000 + 30 = 9030 from #1 and 2 ×
    // 3500 = 7000 from #3, together 21650.
    EXPECT_EQ(preview(0, 2), QStringLiteral("$21650.00"));
    // The gain is 7 × 4000 = 28000, less the sale fee of 70 and the cost of 21650.
    EXPECT_EQ(preview(0, 5), QStringLiteral("$6280.00"));
    EXPECT_EQ(preview(1, 1), QStringLiteral("4 of #3, 3 of #1"));
    // The average over all nine pieces: (9030 + 14000 + 5620) / 9 = 3183.33 each, times 7. The
    // rounding comes last, as 7 × 3183.33 would give 22283.31.
    EXPECT_EQ(preview(2, 2), QStringLiteral("$22283.33"));
    EXPECT_EQ(preview(3, 1), QStringLiteral("Pieces by hand: 0 chosen of the 7 to sell"));

    // By hand: 1 of the first purchase, 4 of the second, 2 of the third.
    field<QComboBox>("sell_method")->setCurrentText(QStringLiteral("Chosen by hand"));
    // The spin boxes follow the order of the list, #1, #3, #4, not the purchase dates. The counts
    // have to add up to the 7 pieces being sold.
    const int counts[] = {1, 4, 2};
    for (int l = 0; l < 3; ++l)
        field<QSpinBox>(QStringLiteral("sell_by_hand_%1").arg(l).toLatin1().constData())->setValue(counts[l]);
    EXPECT_EQ(preview(3, 1), QStringLiteral("1 of #1, 4 of #3, 2 of #4"));
    ASSERT_TRUE(dialog->record());
    EXPECT_EQ(last_box(), QStringLiteral("Success / Recorded the sale of 7 × Maple from 3 holdings (Chosen by hand)"));
    const RecordList& sales = app->collection().lists.sales;
    // One sale is stored for each holding used. #3 and #4 are used up and leave the list; #1 keeps
    // 2 pieces, and Kiwi is untouched.
    ASSERT_EQ(sales.size(), 3u);
    for (const JsonValue& sale : sales)
        EXPECT_EQ(sale.find("cost_method")->as_text(), "by_hand");
    EXPECT_EQ(app->collection().lists.bullion_items.size(), 2u);  // the first and the last went whole

    // Corrected whole: its pieces stay, the price and fee change for every sale.
    app->sales().edit_sale(1);
    auto* edit = root->findChild<RecordSaleDialog*>();
    ASSERT_NE(edit, nullptr);
    auto* pieces = edit->findChild<FreeSpinBox*>(QStringLiteral("sale_quantity"));
    // Although one sale was asked for, the window shows the whole: 1 + 4 + 2 pieces.
    EXPECT_EQ(pieces->text_value(), QStringLiteral("7"));
    // The count is locked because it is divided among three holdings; price and fee can still be
    // changed.
    EXPECT_FALSE(pieces->isEnabled());
    // The fee is shown as the full 70 that was entered, not as the share of one of the three
    // sales.
    EXPECT_EQ(edit->findChild<QLineEdit*>(QStringLiteral("sale_fee"))->text(), QStringLiteral("70.0"));
    edit->findChild<QLineEdit*>(QStringLiteral("sale_price"))->setText(QStringLiteral("4100"));
    edit->save_sale();
    for (const JsonValue& sale : app->collection().lists.sales)
        EXPECT_EQ(sale.find("sale_price")->as_double(), 4100.0);
}

TEST_F(SellByProduct, AnImpossibleSaleSaysWhyAndChangesNothing)
{
    field<QSpinBox>("sell_pieces")->setValue(2);
    field<QLineEdit>("sale_price")->setText(QStringLiteral("4000"));
    // Before the newest purchase taken: refused as a sale of that holding would be.
    field<QComboBox>("sell_method")->setCurrentText(QStringLiteral("Highest cost first"));
    field<QLineEdit>("sale_date")->setText(QStringLiteral("2023-06-01"));
    EXPECT_FALSE(dialog->record());
    EXPECT_TRUE(last_box().startsWith(QStringLiteral("Error / Sale date"))) << last_box().toStdString();
    // A possible date now, so that the price alone can be the reason for the second refusal.
    field<QLineEdit>("sale_date")->setText(QStringLiteral("2025-06-01"));
    field<QLineEdit>("sale_price")->setText(QStringLiteral("four thousand"));
    EXPECT_FALSE(dialog->record());
    EXPECT_TRUE(last_box().startsWith(QStringLiteral("Error / "))) << last_box().toStdString();
    EXPECT_TRUE(app->collection().lists.sales.empty());
    EXPECT_EQ(app->collection().lists.bullion_items.size(), 4u);
}

// The tax year report of the sale, from the export dialog, read back: the
// year by the first day chosen in Settings, its basis, totals and pages.
TEST_F(SellByProduct, TheTaxYearReportOfTheSaleReadsBack)
{
    // No method is chosen, so this sale also checks the default, which the report names as first
    // in, first out.
    field<QSpinBox>("sell_pieces")->setValue(7);
    field<QLineEdit>("sale_price")->setText(QStringLiteral("4000"));
    field<QLineEdit>("sale_fee")->setText(QStringLiteral("70"));
    // The last day of the year that begins on 6 April 2024; a day later the sale would belong to
    // 2025–26.
    field<QLineEdit>("sale_date")->setText(QStringLiteral("2025-04-05"));
    ASSERT_TRUE(dialog->record());
    auto* start = find<QComboBox>("tax_year_start");
    start->setCurrentText(QStringLiteral("6 April"));
    // Setting the text from code does not emit activated, which Qt sends for a user's choice only,
    // so it is emitted by hand.
    start->activated(start->currentIndex());
    EXPECT_NE(read_file("settings.json").find("\"tax_year_start\": \"04-06\""), std::string::npos);

    const std::string pdf = (dir.path() / "tax.pdf").string();
    const std::string csv = (dir.path() / "tax.csv").string();
    // Years are keyed by the calendar year in which they start, and only those with a sale are
    // offered.
    ASSERT_EQ(app->exports().tax_years(), (std::vector<std::pair<int, std::string>>{{2024, "2024–25"}}));
    // One path for each export, in the order of the two calls: the PDF first, then the CSV.
    prompts.files = {QString::fromStdString(pdf), QString::fromStdString(csv)};
    app->exports().export_tax_year_report(nullptr, 2024, false);
    EXPECT_EQ(last_box(), QStringLiteral("Success / Tax year report 2024–25 exported to:\n") + QString::fromStdString(pdf));
    app->exports().export_tax_year_report(nullptr, 2024, true);

    const std::string first = run_command("pdftotext -layout -f 1 -l 1 '" + pdf + "' -");
    for (const char* said : {"Tax Year Report 2024–25", "Disposals from 2024-04-06 to 2025-04-05",
                             "a sale that names none: First in, first out", "Long-term: pieces held more than 365 days",
                             "Short-term gains", "NZD 6,280.00", "Page 1 of 2"})
        EXPECT_NE(first.find(said), std::string::npos) << said << "\n" << first;
    // The first row is the part from #4: cost 2 × 2800 + 20 = 5620, held 1039 days from 2022-06-01
    // to 2025-04-05, which is past the 365 days and so long-term.
    const std::string second = run_command("pdftotext -layout -f 2 -l 2 '" + pdf + "' -");
    for (const char* said : {"2025-04-05", "Maple", "First in, first out", "2022-06-01", "NZD 5,620.00", "1039",
                             "Long", "Page 2 of 2"})
        EXPECT_NE(second.find(said), std::string::npos) << said << "\n" << second;
    const std::string rows = read_file(csv);
    // Counting line ends works because each row, the last included, closes with one: 1 heading and
    // 3 purchases.
    EXPECT_EQ(std::count(rows.begin(), rows.end(), '\n'), 4) << "a heading and one row per purchase used\n" << rows;
}

}  // namespace
}  // namespace velmora
