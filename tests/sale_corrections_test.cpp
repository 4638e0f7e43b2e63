// SPDX-License-Identifier: GPL-3.0-or-later
// Correcting a recorded sale: an edit or a delete puts the pieces and their
// share of the dealer fee back where they came from, lands in both files,
// and is undone to the same bytes.
#include <gtest/gtest.h>

#include <filesystem>

#include "collection/collection.h"
#include "collection/sale_corrections.h"
#include "ledger/sale_checks.h"
#include "files/data_files.h"
#include "records/sale_record.h"
#include "support/temp_work_dir.h"

namespace velmora {
namespace {

using test::read_file;
using test::run_python;
using test::write_file;

const char* kItems = R"([{"id": 1, "name": "Kiwi", "metal_type": "Gold", "quantity": 1, "weight": 31.1035,
  "purity": 0.9999, "purchase_price": 2500, "purchase_currency": "NZD", "purchase_date": "2024-01-15",
  "date_added": "2024-01-15 09:00:00", "invoice": "invoices/invoice_1_k.pdf", "image": "item_images/image_1_k.png"},
 {"id": 2, "name": "Roo", "metal_type": "Silver", "quantity": 10, "weight": 31.1, "purity": 0.999,
  "purchase_price": 35.5, "purchase_currency": "AUD", "purchase_date": "2024-02-20",
  "date_added": "2024-02-20 10:00:00", "purchase_fee": 25},
 {"id": 3, "name": "Maple", "metal_type": "Gold", "quantity": 3, "weight": 31.1035, "purity": 0.9999,
  "purchase_price": 2900, "purchase_currency": "USD", "purchase_date": "2024-03-01",
  "date_added": "2024-03-01 11:00:00", "purchase_fee": 30}])";

constexpr std::time_t kRecorded = 1765790000;

SaleInput sale_of(std::int64_t pieces, const char* date, double price, double fee, const char* notes = "")
{
    SaleInput sale;
    sale.ok = true;
    sale.quantity = pieces;
    sale.sale_date = date;
    sale.sale_price = Number::of_real(price);
    sale.sale_currency = "AUD";
    sale.sale_fee = Number::of_real(fee);
    sale.notes = notes;
    return sale;
}

// The holdings file as python writes it after a script changes the list `items`.
std::string python_items(const std::string& script, const std::string& items)
{
    return run_python("import json, sys\nitems = json.load(sys.stdin)\n" + script +
                          "sys.stdout.write(json.dumps(items, indent=2))\n",
                      items);
}

class CorrectingSales : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_FALSE(create_data_folders(paths).has_value());
        write_file(paths.filename, test::python_json_dump(kItems));
        write_file("invoices/invoice_1_k.pdf", "%PDF-1.4 kiwi");
        write_file("item_images/image_1_k.png", "png kiwi");
        collection.load();
        original = read_file(paths.filename);
    }
    void save() { ASSERT_TRUE(collection.save().result.ok); }
    // Undo gives back both files as they were, byte for byte; redo the change again.
    void expect_undone_to(const std::string& items, const std::string& sales)
    {
        const std::string changed_items = read_file(paths.filename), changed_sales = read_file(paths.sales_file);
        ASSERT_TRUE(collection.undo());
        save();
        EXPECT_EQ(read_file(paths.filename), items);
        EXPECT_EQ(read_file(paths.sales_file), sales);
        ASSERT_TRUE(collection.redo());
        save();
        EXPECT_EQ(read_file(paths.filename), changed_items);
        EXPECT_EQ(read_file(paths.sales_file), changed_sales);
    }

    test::TempWorkDir dir;
    DataPaths paths;
    Collection collection{paths};
    std::string original;
};

TEST_F(CorrectingSales, DeletingAPartSalePutsItsPiecesAndFeeShareBackOnTheHolding)
{
    ASSERT_TRUE(collection.record_sale(1, sale_of(4, "2025-03-01", 40, 1), kRecorded));
    ASSERT_TRUE(collection.record_sale(1, sale_of(2, "2025-04-01", 41, 0), kRecorded));
    save();
    const std::string items_sold = read_file(paths.filename), sales_sold = read_file(paths.sales_file);
    EXPECT_EQ(delete_sale_question(collection.lists.bullion_items, collection.lists.sales[0]),
              "Delete the sale of 4 × Roo on 2025-03-01? The 4 pieces go back to the holding 'Roo' (#2).");

    ASSERT_TRUE(collection.delete_sale(0));
    EXPECT_EQ(collection.undo_name(), "Delete Sale of 'Roo'");
    save();
    // By hand: 25 x 6/10 = 15 left after the first sale, 15 x 4/6 = 10 after the
    // second; the first sale's share, 25 x 4/10, comes back: 20 on 8 pieces.
    EXPECT_EQ(read_file(paths.filename),
              python_items("items[1]['quantity'] = 8\nitems[1]['purchase_fee'] = 25 * 6 / 10 * 4 / 6 + 25 * 4 / 10\n",
                           original));
    EXPECT_EQ(read_file(paths.sales_file),
              run_python("import json, sys\ns = json.load(sys.stdin)[1:]\nsys.stdout.write(json.dumps(s, indent=2))\n",
                         sales_sold));
    expect_undone_to(items_sold, sales_sold);
}

TEST_F(CorrectingSales, DeletingAWholeSaleBringsTheHoldingBackWithItsIdAndAttachments)
{
    ASSERT_TRUE(collection.record_sale(0, sale_of(1, "2025-03-01", 4000, 0), kRecorded));
    collection.forget_history();  // as after a restart: only the files know the sale
    save();
    const std::string items_sold = read_file(paths.filename), sales_sold = read_file(paths.sales_file);
    EXPECT_EQ(delete_sale_question(collection.lists.bullion_items, collection.lists.sales[0]),
              "Delete the sale of 1 × Kiwi on 2025-03-01? 'Kiwi' comes back to the holdings as #1, with its "
              "attachments.");

    ASSERT_TRUE(collection.delete_sale(0));
    save();
    EXPECT_EQ(read_file(paths.filename), original);
    EXPECT_EQ(read_file(paths.sales_file), "[]");
    EXPECT_EQ(read_file("invoices/invoice_1_k.pdf"), "%PDF-1.4 kiwi");
    EXPECT_EQ(read_file("item_images/image_1_k.png"), "png kiwi");
    expect_undone_to(items_sold, sales_sold);
}

TEST_F(CorrectingSales, PiecesWhoseHoldingIsGoneComeBackAsANewHoldingAtTheEnd)
{
    ASSERT_TRUE(collection.record_sale(1, sale_of(4, "2025-03-01", 40, 1), kRecorded));
    ASSERT_TRUE(collection.delete_item(1));
    save();
    const std::string items_before = read_file(paths.filename), sales_before = read_file(paths.sales_file);
    EXPECT_EQ(delete_sale_question(collection.lists.bullion_items, collection.lists.sales[0]),
              "Delete the sale of 4 × Roo on 2025-03-01? The 4 pieces come back as a new holding at the end of the "
              "list.");
    ASSERT_TRUE(collection.delete_sale(0));
    save();
    EXPECT_EQ(read_file(paths.filename),
              python_items("roo = items[1]\nroo['quantity'] = 4\nroo['purchase_fee'] = 25 * 4 / 10\nroo['id'] = 3\n"
                           "items = [items[0], dict(items[2], id=2), roo]\n",
                           original));
    expect_undone_to(items_before, sales_before);
}

TEST_F(CorrectingSales, AnEditPutsThePiecesBackAndSellsAgainInTheSalesPlace)
{
    ASSERT_TRUE(collection.record_sale(1, sale_of(4, "2025-03-01", 40, 1), kRecorded));
    ASSERT_TRUE(collection.record_sale(2, sale_of(3, "2025-05-01", 4100, 5), kRecorded));
    save();
    const std::string items_sold = read_file(paths.filename), sales_sold = read_file(paths.sales_file);

    // More pieces of Roo, another price and date: the sale keeps its id, its place and the day it was recorded.
    EXPECT_EQ(holding_for_edit(collection.lists.bullion_items, collection.lists.sales[0]).find("quantity")->as_integer(),
              10);
    EXPECT_FALSE(collection.edit_sale(0, sale_of(11, "2025-03-02", 45, 2)));
    ASSERT_TRUE(collection.edit_sale(0, sale_of(7, "2025-03-02", 45, 2, "corrected")));
    EXPECT_EQ(collection.undo_name(), "Edit Sale of 'Roo'");
    // The Maple sold whole, edited to 2 of its 3 pieces: it is back as #3 with 1 piece.
    ASSERT_TRUE(collection.edit_sale(1, sale_of(2, "2025-05-01", 4100, 5)));
    save();
    EXPECT_EQ(read_file(paths.filename),
              python_items("items[1]['quantity'] = 3\nitems[1]['purchase_fee'] = (25 * 6 / 10 + 25 * 4 / 10) * 3 / 10\n"
                           "items[2]['quantity'] = 1\nitems[2]['purchase_fee'] = 30 * 1 / 3\n",
                           original));
    EXPECT_EQ(read_file(paths.sales_file),
              run_python("import json, sys\ns = json.load(sys.stdin)\n"
                         "s[0].update(sale_date='2025-03-02', quantity=7, sale_price=45.0, sale_fee=2.0, "
                         "notes='corrected')\ns[1]['quantity'] = 2\n"
                         "sys.stdout.write(json.dumps(s, indent=2))\n",
                         sales_sold));
    const std::string items_edited_once = python_items(
        "items[1]['quantity'] = 3\nitems[1]['purchase_fee'] = (25 * 6 / 10 + 25 * 4 / 10) * 3 / 10\n"
        "items = items[:2]\n",
        original);
    ASSERT_TRUE(collection.undo());
    save();
    EXPECT_EQ(read_file(paths.filename), items_edited_once);
    ASSERT_TRUE(collection.undo());
    save();
    EXPECT_EQ(read_file(paths.filename), items_sold);
    EXPECT_EQ(read_file(paths.sales_file), sales_sold);
}

// A holding without a date_added is found by its other fields; two alike
// are not told apart.
// The dealer fee counted (the holding's and each sale's share) is the same
// after a sale is edited, whatever was edited on the holding since it was
// sold: the pieces go back with the share the sale recorded.
TEST_F(CorrectingSales, AnEditedSaleConservesTheFeeWhateverTheHoldingBecame)
{
    const auto fee_counted = [this] {
        double fee = purchase_fee_of(collection.lists.bullion_items[2]);
        for (const JsonValue& sale : collection.lists.sales)
            fee += fee_share_of_sale(sale);
        return fee;
    };
    const struct {
        const char* name;
        const char* key;  // what was edited on Maple after the sale of one piece
        double value;
        std::int64_t edited_pieces;
        double holding_fee_after;  // by hand
    } cases[] = {
        {"the fee 20 → 90, the sale's price", "purchase_fee", 90, 1, 90},
        {"the pieces 2 → 4, the sale's price", "quantity", 4, 1, 20},
        {"the pieces 2 → 4, one more piece sold", "quantity", 4, 2, 10},
        {"the fee 20 → 0, one more piece sold", "purchase_fee", 0, 2, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        collection.load();
        // Maple: 3 pieces with a fee of 30; one sold takes 10 with it.
        ASSERT_TRUE(collection.record_sale(2, sale_of(1, "2025-03-01", 4000, 0), kRecorded));
        JsonValue maple = collection.lists.bullion_items[2];
        maple.set(c.key, c.key == std::string("quantity") ? JsonValue::integer(static_cast<std::int64_t>(c.value))
                                                          : JsonValue::real(c.value));
        ASSERT_TRUE(collection.edit_item(2, maple));
        const double before = fee_counted();
        ASSERT_TRUE(collection.edit_sale(0, sale_of(c.edited_pieces, "2025-03-02", 4100, 0)));
        EXPECT_NEAR(fee_counted(), before, 1e-9);
        EXPECT_NEAR(purchase_fee_of(collection.lists.bullion_items[2]), c.holding_fee_after, 1e-9);
        ASSERT_TRUE(collection.undo());
        EXPECT_NEAR(fee_counted(), before, 1e-9);
        while (collection.undo()) {
        }
    }
}

TEST(PiecesBack, AHoldingIsFoundOnlyWhereItIsCertain)
{
    const std::string roo = R"({"id": 2, "name": "Roo", "quantity": 3, "purchase_price": 30, "purchase_fee": 6})";
    const JsonValue sale = test::parse_list(R"([{"sale_id": 1, "sale_date": "2025-03-01", "quantity": 2,
        "item": {"id": 1, "name": "Roo", "quantity": 5, "purchase_price": 30, "purchase_fee": 10}}])")[0];
    const struct {
        std::string items;
        PiecesBack::To to;
        size_t index;
    } cases[] = {
        {"[" + roo + "]", PiecesBack::To::Holding, 0},
        {R"([{"id": 1, "name": "Kiwi"}, )" + roo + "]", PiecesBack::To::Holding, 1},
        {"[" + roo + ", " + roo + "]", PiecesBack::To::End, 2},
        {R"([{"id": 1, "name": "Roo", "quantity": 3, "purchase_price": 31}])", PiecesBack::To::End, 1},
        {R"([{"id": 1, "name": "Roo", "quantity": 3, "purchase_price": 30, "notes": "x"}])", PiecesBack::To::End, 1},
        {"[]", PiecesBack::To::End, 0},
    };
    for (const auto& c : cases) {
        const PiecesBack back = where_pieces_go(test::parse_list(c.items), sale);
        EXPECT_EQ(back.to, c.to) << c.items;
        EXPECT_EQ(back.index, c.index) << c.items;
    }
}

// A greyed sale whose pieces and holding are whole is put right from the
// window: the edit's checks make it countable; a delete brings its pieces back.
// One whose pieces are no whole number is left for a hand edit.
TEST_F(CorrectingSales, ASaleThatCannotBeCountedIsCorrectedWhereItsPiecesAreWhole)
{
    const std::string bad_day = R"({"sale_id": 1, "sale_date": "2026-02-30", "quantity": 2, "sale_price": 40.0,
      "sale_currency": "AUD", "item": {"id": 4, "name": "Koala", "quantity": 5, "purchase_price": 30,
      "purchase_date": "2024-02-20", "date_added": "2024-05-01 10:00:00"}})";
    const std::string no_pieces = R"({"sale_id": 2, "sale_date": "2026-02-20", "quantity": "two", "sale_price": 40.0,
      "sale_currency": "AUD", "item": {"id": 9, "name": "Roo", "quantity": 5}})";
    write_file(paths.sales_file, "[" + bad_day + ", " + no_pieces + "]");
    collection.load();
    ASSERT_TRUE(sale_problem(collection.lists.sales[0]));
    EXPECT_TRUE(sale_correctable(collection.lists.sales[0]));
    EXPECT_FALSE(sale_correctable(collection.lists.sales[1]));
    EXPECT_FALSE(collection.delete_sale(1));
    EXPECT_FALSE(collection.edit_sale(1, sale_of(1, "2026-02-20", 40, 0)));

    ASSERT_TRUE(collection.edit_sale(0, sale_of(2, "2026-02-28", 40, 0)));
    EXPECT_FALSE(sale_problem(collection.lists.sales[0]));
    EXPECT_EQ(collection.lists.sales[0].find("sale_date")->as_text(), "2026-02-28");
    EXPECT_EQ(collection.lists.bullion_items.size(), 3u);  // the two pieces came back and were sold again
    ASSERT_TRUE(collection.undo());
    ASSERT_TRUE(collection.delete_sale(0));
    ASSERT_EQ(collection.lists.bullion_items.size(), 4u);
    EXPECT_EQ(collection.lists.bullion_items.back().find("name")->as_text(), "Koala");
    EXPECT_EQ(pieces_held(collection.lists.bullion_items.back()), 2);
    EXPECT_EQ(collection.lists.sales.size(), 1u);
}

}  // namespace
}  // namespace velmora
