// SPDX-License-Identifier: GPL-3.0-or-later
// Recording a sale, its file, and what the sales come to: realised gains,
// days held and the year totals.
#include <gtest/gtest.h>

#include <cmath>
#include <ctime>

#include "collection/collection.h"
#include "ledger/realised_gains.h"
#include "ledger/worth_by_day.h"
#include "present/sales_table.h"
#include "files/data_files.h"
#include "files/local_time.h"
#include "records/sale_record.h"
#include "support/daily_closes.h"
#include "support/temp_work_dir.h"

namespace velmora {
namespace {

using test::read_file;
using test::write_file;

// Three holdings that the tests pick by list position: Kiwi at 0, Roo at 1, Bar at 2. Each differs
// on purpose: Kiwi is a single piece with an invoice, Roo has five pieces, a fee and an unknown
// key "extra", and Bar has no quantity, currency or purchase date. Changing the order or Roo's
// quantity or fee breaks expectations further down.
const char* kItems = R"([{"id": 1, "name": "Kiwi", "metal_type": "Gold", "quantity": 1, "weight": 31.1035,
  "purity": 0.9999, "purchase_price": 2500, "purchase_currency": "NZD", "purchase_date": "2024-01-15",
  "invoice": "invoices/invoice_1_k.pdf"},
 {"id": 2, "name": "Roo", "metal_type": "Silver", "quantity": 5, "weight": 31.1, "purity": 0.999,
  "purchase_price": 35.5, "purchase_currency": "AUD", "purchase_date": "2024-02-20", "notes": "tube",
  "extra": [1, 2.50], "purchase_fee": 4.0},
 {"id": 3, "name": "Bar", "metal_type": "Platinum", "weight": 31.1, "purity": 0.9995, "purchase_price": 1200}])";

// A fixed moment handed to record_sale and back_up in place of the clock. The tests format it with
// format_local_time themselves, so the expected stamps and backup names agree with the code in any
// time zone.
constexpr std::time_t kRecorded = 1765790000;

// Builds an already accepted sale without going through parse_sale: ok is set by hand and nothing
// is checked, so the caller must pass values that make sense for the holding. Price and fee go in
// as reals, which is why a price of 40 is expected in the file as 40.0.
SaleInput sale_of(std::int64_t pieces, const char* date, double price, const char* currency, double fee,
                  const char* notes)
{
    SaleInput sale;
    sale.ok = true;
    sale.quantity = pieces;
    sale.sale_date = date;
    sale.sale_price = Number::of_real(price);
    sale.sale_currency = currency;
    sale.sale_fee = Number::of_real(fee);
    sale.notes = notes;
    return sale;
}

class RecordingSales : public ::testing::Test {
protected:
    // Order matters here: the folders must exist before the items file is written, and the file
    // before load reads it. create_data_folders returns a value only on failure, so an empty
    // result is the good case.
    void SetUp() override
    {
        ASSERT_FALSE(create_data_folders(paths).has_value());
        // The fixture is passed through Python's own JSON writer first, so the starting bytes are
        // already in the layout a save should produce and whole files can be compared.
        write_file(paths.filename, test::python_json_dump(kItems));
        collection.load();
    }
    // sales.json as python writes the records it is given (a JSON list of sales).
    std::string python_sales(const std::string& sales) const { return test::python_json_dump(sales); }

    // Members are built in declaration order, so dir and paths must stay above collection, whose
    // initialiser uses paths. They are destroyed in reverse, which keeps dir alive until
    // collection is gone.
    test::TempWorkDir dir;
    DataPaths paths;
    Collection collection{paths};
};

// Expected files are made by Python from the starting bytes, not typed in, so number formats, key
// order and unknown keys are all compared. The steps build on each other: a part sale, a whole
// sale, undo and redo of both, then a reload with an added key.
TEST_F(RecordingSales, PartAndWholeSalesAreWrittenAsPythonWouldAndUndoneToTheSameBytes)
{
    const std::string items_before = read_file(paths.filename);
    // Roo as it stood before the sale, with 5 pieces and the whole 4.0 fee. The sale record must
    // embed this snapshot, not the reduced holding, because a sale's share of the fee is worked
    // out from the pieces held at that time.
    const std::string roo = test::run_python(
        "import json, sys\nsys.stdout.write(json.dumps(json.load(sys.stdin)[1]))\n", items_before);
    const std::string stamp = format_local_time(kRecorded, kStampPattern);

    // Two of five pieces: the holding stays with three.
    ASSERT_TRUE(collection.record_sale(1, sale_of(2, "2025-03-01", 40, "AUD", 1.5, "to a dealer"), kRecorded));
    ASSERT_TRUE(collection.save().result.ok);
    EXPECT_EQ(read_file(paths.sales_file),
              python_sales(R"([{"sale_id": 1, "sale_date": "2025-03-01", "quantity": 2, "sale_price": 40.0,
                "sale_currency": "AUD", "sale_fee": 1.5, "notes": "to a dealer", "date_recorded": ")" +
                           stamp + R"(", "item": )" + roo + "}]"));
    // The three remaining pieces keep 4.0 * 3 / 5 = 2.4 of the fee. Python multiplies before it
    // divides, and since the files are compared as text, the code's result has to print the same
    // digits.
    const std::string three_left = test::run_python(
        "import json, sys\nitems = json.load(sys.stdin)\nitems[1]['quantity'] = 3\n"
        "items[1]['purchase_fee'] = items[1]['purchase_fee'] * 3 / 5\n"  // the fee follows the pieces
        "sys.stdout.write(json.dumps(items, indent=2))\n",
        items_before);
    EXPECT_EQ(read_file(paths.filename), three_left);
    EXPECT_EQ(collection.undo_name(), "Sale of 'Roo'");

    // The whole first holding: it leaves, the others are renumbered.
    ASSERT_TRUE(collection.record_sale(0, sale_of(1, "2026-12-01", 4200, "NZD", 0, ""), kRecorded));
    ASSERT_TRUE(collection.save().result.ok);
    const std::string after_both = read_file(paths.sales_file);
    EXPECT_EQ(collection.lists.sales.size(), 2u);
    EXPECT_EQ(collection.lists.sales[1].find("sale_id")->as_integer(), 2);
    // The holding is gone from the items, so the snapshot inside the sale is now what still names
    // its invoice file.
    EXPECT_EQ(collection.lists.sales[1].find("item")->find("invoice")->as_text(), "invoices/invoice_1_k.pdf");
    ASSERT_EQ(collection.lists.bullion_items.size(), 2u);
    // Roo had id 2 and has moved up to id 1. Ids of holdings therefore change when one leaves,
    // while sale ids carry on counting.
    EXPECT_EQ(collection.lists.bullion_items[0].find("id")->as_integer(), 1);
    EXPECT_EQ(collection.lists.bullion_items[0].find("name")->as_text(), "Roo");
    const std::string items_after_both = read_file(paths.filename);

    // Undo gives both files back byte for byte; redo makes them again.
    ASSERT_TRUE(collection.undo());
    // Two sales were recorded, so two undos are needed, the latest sale first. The save that
    // follows is what brings the files in line with the lists again.
    ASSERT_TRUE(collection.undo());
    ASSERT_TRUE(collection.save().result.ok);
    EXPECT_EQ(read_file(paths.filename), items_before);
    // With no sales left, the file holds an empty list.
    EXPECT_EQ(read_file(paths.sales_file), "[]");
    ASSERT_TRUE(collection.redo());
    ASSERT_TRUE(collection.redo());
    ASSERT_TRUE(collection.save().result.ok);
    EXPECT_EQ(read_file(paths.sales_file), after_both);
    EXPECT_EQ(read_file(paths.filename), items_after_both);

    // Unknown keys of a sale survive a load and a save.
    write_file(paths.sales_file, test::run_python("import json, sys\ns = json.load(sys.stdin)\n"
                                                  "s[0]['receipt'] = 'R-7'\nsys.stdout.write(json.dumps(s, indent=2))\n",
                                                  after_both));
    const std::string with_extra = read_file(paths.sales_file);
    // A fresh load is needed so that the added "receipt" key comes from the file and not from what
    // was in memory. Position 0 is then Roo with three pieces, enough for the sale below.
    collection.load();
    ASSERT_TRUE(collection.record_sale(0, sale_of(1, "2026-12-02", 41, "AUD", 0, ""), kRecorded));
    ASSERT_TRUE(collection.save().result.ok);
    // Indented JSON ends with a newline and a closing bracket. Cutting those two characters leaves
    // the earlier sales only, and the new file must begin with exactly that text before the
    // appended sale follows.
    EXPECT_EQ(read_file(paths.sales_file).substr(0, with_extra.size() - 2), with_extra.substr(0, with_extra.size() - 2));
}

// Follows the unreadable file through its states: marked at load, left alone by a save, copied by
// a backup, and only then replaced by the sales held in memory.
TEST_F(RecordingSales, ABrokenSalesFileIsReportedBackedUpAndNeverReplacedUntilABackupHoldsIt)
{
    // JSON cut off in the middle of a record, so the parse fails as a whole and no part of it can
    // be kept.
    write_file(paths.sales_file, "[{\"sale_id\": 1,");
    const std::vector<std::string> printed = collection.load();
    ASSERT_EQ(printed.size(), 1u);
    // rfind with a start of 0 can match only at the beginning, so this checks the prefix and
    // leaves the parser's own wording open.
    EXPECT_EQ(printed[0].rfind("Error loading sales: ", 0), 0u) << printed[0];
    EXPECT_TRUE(collection.unreadable_files.contains(paths.sales_file));
    // Its holdings' attachments may be named there: nothing may delete them.
    EXPECT_TRUE(collection.collection_not_read);
    EXPECT_EQ(collection.file_not_read, paths.sales_file);

    // Bar has no quantity key, and a sale of one piece is still accepted. Recording works in
    // memory while the sales file is unreadable.
    ASSERT_TRUE(collection.record_sale(2, sale_of(1, "2026-12-01", 1300, "NZD", 0, ""), kRecorded));
    // The save reports success although it skips the sales file, so ok does not mean that the new
    // sale is on disk yet.
    EXPECT_TRUE(collection.save().result.ok);
    EXPECT_EQ(read_file(paths.sales_file), "[{\"sale_id\": 1,");

    EXPECT_FALSE(collection.back_up(kRecorded).has_value());
    // The backup holds the broken text byte for byte, since it could not be rebuilt from the lists
    // in memory. Its name comes from the time passed to back_up.
    EXPECT_EQ(read_file(std::string("backups/") + format_local_time(kRecorded, "%Y%m%d_%H%M%S") + "_sales.json"),
              "[{\"sale_id\": 1,");
    EXPECT_FALSE(collection.unreadable_files.contains(paths.sales_file));
    EXPECT_TRUE(collection.save().result.ok);
    // The sale recorded while the file was blocked was not lost: it is written by the first save
    // after the backup lifts the mark.
    EXPECT_NE(read_file(paths.sales_file).find("\"sale_price\": 1300.0"), std::string::npos);
}

// 10 coins with a 25 GBP dealer fee, sold 4, then 2, then the last 4: the
// fee is counted once, each sale's share and the rest in proportion.
TEST(SalesFee, TheFeeFollowsThePiecesAcrossPartAndWholeSalesAndUndo)
{
    test::TempWorkDir dir;
    DataPaths paths;
    ASSERT_FALSE(create_data_folders(paths).has_value());
    write_file(paths.filename, R"([{"id": 1, "name": "Britannia", "metal_type": "Silver", "quantity": 10,
        "weight": 31.1, "purity": 0.999, "purchase_price": 30, "purchase_currency": "GBP",
        "purchase_date": "2024-02-20", "date_added": "2024-02-20 10:00:00", "purchase_fee": 25}])");
    Collection collection(paths);
    collection.load();
    // A copy, not a reference, since the sales below change and then remove this holding. The last
    // check compares the undone holding with it.
    const JsonValue before = collection.lists.bullion_items[0];
    // Each sale's fee share is its snapshot's fee times the pieces sold over the pieces held then.
    auto fee_counted = [&collection] {
        double fee = purchase_fee_of(collection.lists.bullion_items.empty() ? JsonValue::object()
                                                                            : collection.lists.bullion_items[0]);
        for (const JsonValue& sale : collection.lists.sales) {
            const JsonValue& item = *sale.find("item");
            fee += purchase_fee_of(item) * static_cast<double>(sale.find("quantity")->as_integer()) /
                   static_cast<double>(pieces_held(item));
        }
        return fee;
    };
    // The steps run in order on the same holding, each starting from the pieces and fee the one
    // before left: 10 pieces, then 6, then 4. The last takes all that remain, so there is no
    // holding to read a fee from.
    const struct {
        std::int64_t pieces;
        double fee_left;  // by hand: 25 * 6 / 10, then 15 * 4 / 6, then nothing left
    } steps[] = {{4, 15.0}, {2, 10.0}, {4, 0.0}};
    for (const auto& step : steps) {
        ASSERT_TRUE(collection.record_sale(0, sale_of(step.pieces, "2025-03-01", 40, "GBP", 0, ""), kRecorded));
        if (step.fee_left > 0) {
            EXPECT_EQ(collection.lists.bullion_items[0].find("purchase_fee")->as_real(), step.fee_left);
        } else {
            EXPECT_TRUE(collection.lists.bullion_items.empty());
        }
        EXPECT_DOUBLE_EQ(fee_counted(), 25.0);
    }
    // The sales' cost at today's rates adds up to the holding's whole cost: 10 * 30 + 25 GBP.
    double cost = 0;
    // The archive is empty, so the amounts are converted at the default rates, from GBP to GBP.
    // The three costs are (300 + 25) * 4 / 10 = 130, (180 + 15) * 2 / 6 = 65 and (120 + 10) * 4 /
    // 4 = 130, together 325.
    for (const SaleFigures& f : sale_figures(collection.lists.sales, empty_archive(), "GBP", default_exchange_rates()))
        cost += f.cost.amount;
    EXPECT_NEAR(cost, 325.0, 1e-9);
    // One undo for each sale. The first has to bring back a holding that had left the list, the
    // other two restore its pieces and fee.
    for (int undo = 0; undo < 3; ++undo)
        ASSERT_TRUE(collection.undo());
    EXPECT_EQ(collection.lists.bullion_items[0], before);
}

// A folder an earlier version left: the holding and the second sale kept the whole fee.
TEST(SalesFee, AFeeLeftWholeByAnEarlierVersionIsMendedOnLoadOnlyWhereCertain)
{
    // Four pieces remain of the ten first bought, but the fee is still the full 25. Mending should
    // bring it down to 10.
    const std::string holding = R"({"id": 1, "name": "Britannia", "quantity": 4, "purchase_price": 30,
        "purchase_date": "2024-02-20", "date_added": "2024-02-20 10:00:00", "purchase_fee": 25})";
    auto snapshot = [](int quantity) {
        return R"({"id": 1, "name": "Britannia", "quantity": )" + std::to_string(quantity) +
               R"(, "purchase_price": 30, "purchase_date": "2024-02-20", "date_added": "2024-02-20 10:00:00",
                  "purchase_fee": 25})";
    };
    // The pieces are passed as raw JSON text rather than as a number, so that a case can put a
    // quoted word there.
    auto sale_on = [](const std::string& day, const std::string& pieces, const std::string& item) {
        return R"({"sale_id": 1, "sale_date": ")" + day + R"(", "quantity": )" + pieces +
               R"(, "sale_price": 40.0, "sale_currency": "GBP", "sale_fee": 0.0, "item": )" + item + "}";
    };
    auto sale = [&](int pieces, const std::string& item) { return sale_on("2025-03-01", std::to_string(pieces), item); };
    // A chain that adds up: 10 held less 4 sold gives the next snapshot's 6, and 6 less 2 gives
    // the holding's 4. Each record still carries 25, so without mending the fee would be counted
    // more than once.
    const std::string two_sales = "[" + sale(4, snapshot(10)) + ", " + sale(2, snapshot(6)) + "]";
    const struct {
        const char* what;
        std::string items;
        std::string sales;
        // Counts chains, not records: the first case corrects both the second sale's snapshot and
        // the holding, yet expects 1. A case can be both mended and unsure, as when 10 less 3 does
        // not give the next snapshot's 6.
        size_t mended;
        size_t unsure;  // named in the start note
    } cases[] = {
        {"one holding, two sales", "[" + holding + "]", two_sales, 1, 0},
        {"two holdings alike", "[" + holding + ", " + holding + "]", two_sales, 0, 1},
        {"pieces that do not add up", "[" + holding + "]", "[" + sale(3, snapshot(10)) + ", " + sale(2, snapshot(6)) + "]", 1, 1},
        {"a chain that ended in a whole sale", "[]", "[" + sale(4, snapshot(10)) + ", " + sale(6, snapshot(6)) + "]", 1, 0},
        // A sale that cannot be counted no longer keeps the whole fee in the rest of its chain.
        {"a sale on a day not on the calendar", "[" + holding + "]",
         "[" + sale_on("2025-02-30", "4", snapshot(10)) + ", " + sale(2, snapshot(6)) + "]", 1, 0},
        {"a sale of no whole number of pieces", "[" + holding + "]",
         "[" + sale_on("2025-03-01", "\"four\"", snapshot(10)) + ", " + sale(2, snapshot(6)) + "]", 1, 1},
    };
    // Every case gets its own folder and its files are written before the load, because the
    // mending happens during load.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        test::TempWorkDir dir;
        DataPaths paths;
        write_file(paths.filename, c.items);
        write_file(paths.sales_file, c.sales);
        Collection collection(paths);
        collection.load();
        EXPECT_EQ(collection.fees_mended, c.mended);
        EXPECT_EQ(collection.fees_unsure.size(), c.unsure);
        // With two identical holdings it cannot be told which one the sales came from, so nothing
        // is mended and the fee checks below do not apply.
        if (c.mended == 0)
            continue;
        const RecordList& sales = collection.lists.sales;
        // The first snapshot was taken before any sale, so its whole fee is right and must stay.
        EXPECT_EQ(purchase_fee_of(*sales[0].find("item")), 25.0);
        EXPECT_EQ(purchase_fee_of(*sales[1].find("item")), 15.0);  // 25 * 6 / 10
        // The list is empty in the case whose last sale took all the pieces, so the fee on the
        // holding can be checked only when there is one.
        if (!collection.lists.bullion_items.empty()) {
            EXPECT_EQ(purchase_fee_of(collection.lists.bullion_items[0]), 10.0);  // 25 * 4 / 10
        }
        // Written by the next save, and not mended twice.
        ASSERT_TRUE(collection.save().result.ok);
        collection.load();
        // The saved fees are now in proportion to the pieces, so a second load finds nothing to
        // do. Without this, each start could shrink the fee again.
        EXPECT_EQ(collection.fees_mended, 0u);
    }
}

TEST(SaleInput, EachFieldIsCheckedInTurnWithAMessage)
{
    const JsonValue roo = test::parse_list(kItems)[1];
    const JsonValue none = test::parse_list(R"([{"id": 1, "name": "Gone", "quantity": 0}])")[0];
    const JsonValue single = test::parse_list(R"([{"id": 1, "name": "Kiwi", "quantity": 1}])")[0];
    const std::string today = "2026-12-15";
    // The limits themselves pass: all 5 pieces, a sale on the purchase day, a price of 0 and one
    // of 1e12. An empty fee passes but an empty price does not. Text such as nan, inf and 1e308 is
    // read as a number and then refused by the range, so it gets the range message.
    const struct {
        SaleTexts texts;
        // A reference to one of the locals above, which must therefore outlive the table.
        const JsonValue& item;
        const char* error;  // "" when it passes
    } cases[] = {
        {{"2", "2026-12-01", "40", "AUD", "", " note "}, roo, ""},
        {{"5", "2024-02-20", "0", "NZD", "0", ""}, roo, ""},
        {{"0", "2026-12-01", "40", "AUD", "", ""}, roo, "Pieces sold: please enter a whole number from 1 to 5"},
        {{"6", "2026-12-01", "40", "AUD", "", ""}, roo, "Pieces sold: please enter a whole number from 1 to 5"},
        {{"2.5", "2026-12-01", "40", "AUD", "", ""}, roo, "Pieces sold: please enter a whole number from 1 to 5"},
        {{"1", "2026-12-01", "40", "AUD", "", ""}, none, "This holding has no pieces to sell"},
        {{"2", "2026-12-01", "40", "AUD", "", ""}, single, "Pieces sold: this holding has 1 piece, so enter 1"},
        {{"1", "2026-02-30", "40", "AUD", "", ""}, roo,
         "Sale date: 2026-02-30 is not a day on the calendar; please enter it as YYYY-MM-DD"},
        {{"1", "", "40", "AUD", "", ""}, roo, "Sale date: please enter the day of the sale as YYYY-MM-DD"},
        {{"1", "2026-12-16", "40", "AUD", "", ""}, roo, "Sale date: 2026-12-16 is after today"},
        {{"1", "2024-02-19", "40", "AUD", "", ""}, roo, "Sale date: 2024-02-19 is before the purchase date 2024-02-20"},
        {{"1", "2026-12-01", "forty", "AUD", "", ""}, roo, "Sale price: please enter a number, for example 1250.00"},
        {{"1", "2026-12-01", "", "AUD", "", ""}, roo, "Sale price: please enter a number, for example 1250.00"},
        {{"1", "2026-12-01", "-1", "AUD", "", ""}, roo, "Sale price: please enter an amount from 0 to 1000000000000"},
        {{"1", "2026-12-01", "nan", "AUD", "", ""}, roo, "Sale price: please enter an amount from 0 to 1000000000000"},
        {{"1", "2026-12-01", "1e308", "AUD", "", ""}, roo, "Sale price: please enter an amount from 0 to 1000000000000"},
        {{"1", "2026-12-01", "1e12", "AUD", "", ""}, roo, ""},
        {{"1", "2026-12-01", "40", "AUD", "-2", ""}, roo, "Dealer fee: please enter an amount from 0 to 1000000000000"},
        {{"1", "2026-12-01", "40", "AUD", "inf", ""}, roo, "Dealer fee: please enter an amount from 0 to 1000000000000"},
        {{"1", "2026-12-01", "40", "AUD", "x", ""}, roo, "Dealer fee: please enter a number, for example 1250.00"},
    };
    for (const auto& c : cases) {
        const SaleInput sale = parse_sale(c.texts, c.item, today);
        EXPECT_EQ(sale.ok, std::string(c.error).empty()) << c.texts.quantity << " " << c.texts.sale_date;
        EXPECT_EQ(sale.error, c.error) << c.texts.quantity << " " << c.texts.sale_date;
        // The field the message names is the one the dialog focuses.
        const std::string said(c.error);
        // Derived from the message's prefix, so message and field cannot drift apart unnoticed. A
        // passing sale and a holding with no pieces name no field and expect none.
        const SaleField named = said.starts_with("Pieces sold:") ? SaleField::quantity
                                : said.starts_with("Sale date:")  ? SaleField::sale_date
                                : said.starts_with("Sale price:") ? SaleField::sale_price
                                : said.starts_with("Dealer fee:") ? SaleField::sale_fee
                                                                  : SaleField::none;
        EXPECT_EQ(sale.failed, named) << said;
    }
    const SaleInput passed = parse_sale({"2", "2026-12-01", "40", "AUD", "", " note "}, roo, today);
    EXPECT_EQ(passed.notes, "note");
    EXPECT_FALSE(passed.sale_price.is_integer);  // a typed 40 is stored as 40.0
    EXPECT_EQ(passed.sale_fee.as_double(), 0.0);
    EXPECT_FALSE(fee_over_proceeds(passed));
    const SaleInput costly = parse_sale({"2", "2026-12-01", "50", "NZD", "5000", ""}, roo, today);
    // A fee above the proceeds does not make the input invalid. The sale stays ok, and
    // fee_over_proceeds gives a question to confirm: 2 * 50 = 100 NZD against a fee of 5000.
    ASSERT_TRUE(costly.ok);
    EXPECT_EQ(fee_over_proceeds(costly), "The fee (5000.00 NZD) is larger than the proceeds (100.00 NZD). Record it anyway?");
}

// Worked by hand, in NZD. The archive: gold and two rates on three days.
//  1. 3 of 4 Maples (USD 1,800 each plus a USD 40 fee for the line) bought
//     2024-03-01 at NZD 1.6, sold 2025-06-01, a Sunday without a close: the
//     2024-03-01 rates carry. Proceeds 3 x NZD 3,000 - NZD 50 = 8,950; cost
//     (7,200 + 40) x 3/4 = USD 5,430 = NZD 8,688; 457 days, over a year.
//  2. A Britannia bought 2025-06-02 for EUR 2,100 (EUR 0.92, NZD 1.7), sold
//     2026-12-14 for EUR 2,500 (EUR 0.95, NZD 1.65): 560 days.
//  3. A Krugerrand in pounds, which the archive has no rate of: both at
//     today's rates (GBP 0.8, NZD 2), marked; 183 days, under a year.
TEST(SalesTable, RealisedGainsDaysHeldAndYearTotals)
{
    // Listed by sale id, in which Britannia comes before Krugerrand. The figures are expected by
    // sale date, so the order here also tests the sorting.
    const RecordList sales = test::parse_list(R"([
      {"sale_id": 1, "sale_date": "2025-06-01", "quantity": 3, "sale_price": 3000.0, "sale_currency": "NZD",
       "sale_fee": 50.0, "notes": "", "date_recorded": "2025-06-01 10:00:00",
       "item": {"id": 1, "name": "Maple", "metal_type": "Gold", "quantity": 4, "weight": 31.1035, "purity": 0.9999,
                "purchase_price": 1800.0, "purchase_currency": "USD", "purchase_date": "2024-03-01",
                "purchase_fee": 40.0}},
      {"sale_id": 2, "sale_date": "2026-12-14", "quantity": 1, "sale_price": 2500.0, "sale_currency": "EUR",
       "sale_fee": 0.0, "notes": "", "date_recorded": "2026-12-14 10:00:00",
       "item": {"id": 2, "name": "Britannia", "metal_type": "Gold", "quantity": 1, "weight": 31.1035, "purity": 1,
                "purchase_price": 2100.0, "purchase_currency": "EUR", "purchase_date": "2025-06-02"}},
      {"sale_id": 3, "sale_date": "2026-12-01", "quantity": 1, "sale_price": 1600.0, "sale_currency": "GBP",
       "sale_fee": 10.0, "notes": "", "date_recorded": "2026-12-01 10:00:00",
       "item": {"id": 3, "name": "Krugerrand", "metal_type": "Gold", "quantity": 1, "weight": 33.93, "purity": 0.9167,
                "purchase_price": 1500.0, "purchase_currency": "GBP", "purchase_date": "2026-06-01"}}])");
    // The currency series give units per US dollar, so an amount is divided by its own currency's
    // rate and multiplied by the target's. There is deliberately no series for pounds.
    const DailyArchive archive = test::archive_of({
        {"GC=F", {{"2024-03-01", 2000.0}, {"2025-06-02", 2300.0}, {"2026-12-14", 2600.0}}},
        {"NZD=X", {{"2024-03-01", 1.6}, {"2025-06-02", 1.7}, {"2026-12-14", 1.65}}},
        {"EUR=X", {{"2024-03-01", 0.9}, {"2025-06-02", 0.92}, {"2026-12-14", 0.95}}},
    });
    // NZD is 2.0 here but at most 1.7 in the archive, so a dated amount wrongly converted at
    // today's rate would miss its expected value.
    const ExchangeRates today{{"USD", 1.0}, {"NZD", 2.0}, {"GBP", 0.8}, {"EUR", 0.95}};
    const std::vector<SaleFigures> figures = sale_figures(sales, archive, "NZD", today);
    ASSERT_EQ(figures.size(), 3u);
    const double britannia_proceeds = 2500 / 0.95 * 1.65, britannia_cost = 2100 / 0.92 * 1.7;
    const struct {
        const char* item;
        double proceeds, cost;
        bool estimated;
        long days;
        bool over_a_year;
    } expected[] = {
        {"Maple", 8950, 8688, false, 457, true},
        {"Krugerrand", 1590 / 0.8 * 2, 1500 / 0.8 * 2, true, 183, false},
        {"Britannia", britannia_proceeds, britannia_cost, false, 560, true},
    };
    for (size_t i = 0; i < figures.size(); ++i) {
        EXPECT_EQ(figures[i].item, expected[i].item);
        EXPECT_NEAR(figures[i].proceeds.amount, expected[i].proceeds, 1e-9) << expected[i].item;
        EXPECT_NEAR(figures[i].cost.amount, expected[i].cost, 1e-9) << expected[i].item;
        EXPECT_EQ(figures[i].proceeds.estimated, expected[i].estimated) << expected[i].item;
        EXPECT_EQ(figures[i].cost.estimated, expected[i].estimated) << expected[i].item;
        EXPECT_EQ(figures[i].days_held, expected[i].days) << expected[i].item;
        EXPECT_EQ(figures[i].over_a_year, expected[i].over_a_year) << expected[i].item;
    }

    const TableContents table = sales_table(figures, {}, "$");
    // The sign is always printed and stands after the currency symbol, as in $+225.00.
    auto money = [](double amount) {
        char text[32];
        std::snprintf(text, sizeof text, "$%+.2f", amount);
        return std::string(text);
    };
    // Summed from unrounded amounts: 225 + 461.67 = 686.67, and with the 262 of 2025 the grand
    // total is 948.67. Adding up the rounded cells instead could differ by a cent.
    const double year_2026 = (3975 - 3750) + (britannia_proceeds - britannia_cost);
    // A year's total follows its last sale, even when the year has just one, and the grand total
    // closes the table. Total rows leave date, days held and the year mark empty.
    const std::vector<std::vector<std::string>> rows = {
        {"2025-06-01", "Maple", "3", "$8950.00", "$8688.00", "$+262.00", "457", "✓ over a year", ""},
        {"", "2025 total", "3", "$8950.00", "$8688.00", "$+262.00", "", "", ""},
        // A total built from an estimated figure is an estimate too.
        {"2026-12-01", "Krugerrand", "1", "≈$3975.00", "≈$3750.00", "≈$+225.00", "183", "", ""},
        {"2026-12-14", "Britannia", "1", "$4342.11", "$3880.43", money(britannia_proceeds - britannia_cost), "560",
         "✓ over a year", ""},
        {"", "2026 total", "2", "≈$8317.11", "≈$7630.43", "≈" + money(year_2026), "", "", ""},
        {"", "All sales total", "5", "≈$17267.11", "≈$16318.43", "≈" + money(262 + year_2026), "", "", ""},
    };
    ASSERT_EQ(table.rows.size(), rows.size());
    for (size_t i = 0; i < rows.size(); ++i)
        EXPECT_EQ(table.rows[i].cells, rows[i]) << i;
    // Notes are indexed by column, so 3 belongs to proceeds and 4 to cost. Each names the date
    // whose rate was wanted: the sale date for proceeds, the purchase date for cost.
    EXPECT_EQ(table.rows[2].notes[3], "Proceeds at today's exchange rate: the daily archive has no rate for 2026-12-01");
    EXPECT_EQ(table.rows[2].notes[4], "Cost at today's exchange rate: the daily archive has no rate for 2026-06-01");
    EXPECT_TRUE(table.rows[5].total);
    EXPECT_EQ(table.tips.size(), table.columns.size());
}

// Sold pieces count until their sale date; the cost moves only with purchases and sales.
TEST(WorthByDay, SoldPiecesCountUntilTheirSaleDate)
{
    // What is left after the sale below: 3 of 5 pieces, with 10 * 3 / 5 = 6 of the fee. The sale's
    // snapshot keeps the earlier 5 pieces and fee of 10.
    const RecordList items = test::parse_list(R"([
      {"id": 1, "name": "Roo", "metal_type": "Silver", "quantity": 3, "weight": 31.1035, "purity": 1,
       "purchase_price": 30, "purchase_currency": "USD", "purchase_date": "2024-01-02", "purchase_fee": 6}])");
    const RecordList sales = test::parse_list(R"([
      {"sale_id": 1, "sale_date": "2024-01-04", "quantity": 2, "sale_price": 35.0, "sale_currency": "USD",
       "sale_fee": 0.0, "notes": "", "date_recorded": "2024-01-04 09:00:00",
       "item": {"id": 1, "name": "Roo", "metal_type": "Silver", "quantity": 5, "weight": 31.1035, "purity": 1,
                "purchase_price": 30, "purchase_currency": "USD", "purchase_date": "2024-01-02",
                "purchase_fee": 10}}])");
    const DailyArchive archive = test::archive_of({
        {"SI=F", {{"2024-01-02", 20.0}, {"2024-01-03", 21.0}, {"2024-01-04", 22.0}, {"2024-01-05", 23.0}}},
        {"NZD=X", {{"2024-01-02", 1.5}, {"2024-01-03", 1.6}, {"2024-01-04", 1.7}, {"2024-01-05", 1.8}}},
    });
    // Every day has an archived rate, so the 2.0 here should not be used; it differs from all of
    // them so that using it would show.
    const ExchangeRates now{{"USD", 1.0}, {"NZD", 2.0}};
    const std::vector<DayWorth> worth = worth_by_day({items, sales, archive, "NZD", now});
    ASSERT_EQ(worth.size(), 4u);
    // Three pieces held now plus the two sold, each line's cost at 2024-01-02's NZD 1.5.
    const double held_cost = (90 + 6) * 1.5, sold_cost = (150 + 10) * 2 / 5 * 1.5;
    // The sale day already counts without the sold pieces, so ounces drop from 5 to 3 on
    // 2024-01-04 itself. Value uses each day's own close and rate: 5 * 21 * 1.6 = 168 the day
    // before, then 3 * 22 * 1.7 = 112.2.
    const struct {
        double ounces, rate, cost;
    } expected[] = {{5, 1.5, held_cost + sold_cost}, {5, 1.6, held_cost + sold_cost}, {3, 1.7, held_cost},
                    {3, 1.8, held_cost}};
    const double closes[] = {20, 21, 22, 23};
    for (size_t i = 0; i < worth.size(); ++i) {
        EXPECT_NEAR(worth[i].value, expected[i].ounces * closes[i] * expected[i].rate, 1e-9) << worth[i].day;
        EXPECT_NEAR(worth[i].cost, expected[i].cost, 1e-9) << worth[i].day;
    }
}

}  // namespace
}  // namespace velmora
