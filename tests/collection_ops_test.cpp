// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <filesystem>

#include "records/collection_ops.h"
#include "records/invoice_files.h"
#include "json/json_reader.h"
#include "json/json_writer.h"
#include "support/temp_work_dir.h"
#include "present/item_details.h"

namespace velmora {
namespace {

namespace fs = std::filesystem;
using test::write_file;

using test::parse_list;

// Flattens the list to text such as "A1 B2 ", trailing space included, so one comparison checks
// order and numbering together. An item must hold both a name and an integer id, as the results of
// find are followed unchecked.
std::string names_and_ids(const RecordList& items)
{
    std::string out;
    for (const JsonValue& item : items)
        out += std::string(item.find("name")->as_text()) + std::to_string(item.find("id")->as_integer()) + " ";
    return out;
}

TEST(CollectionOps, MoveLandsAtTheTargetsPositionAndRenumbers)
{
    const std::string abcd =
        R"([{"id": 1, "name": "A"}, {"id": 2, "name": "B"}, {"id": 3, "name": "C"}, {"id": 4, "name": "D"}])";
    // The target is the place the item holds once the move is done: 0 to 2 in A B C D gives B C A
    // D. A move onto itself, or to index 9 in a list of four, changes nothing.
    const struct {
        size_t source;
        size_t target;
        const char* expected;
    } cases[] = {{0, 2, "B1 C2 A3 D4 "}, {3, 1, "A1 D2 B3 C4 "}, {1, 1, "A1 B2 C3 D4 "}, {0, 9, "A1 B2 C3 D4 "}};
    for (const auto& c : cases) {
        RecordList items = parse_list(abcd);
        move_item(items, c.source, c.target);
        EXPECT_EQ(names_and_ids(items), c.expected);
    }
}

TEST(CollectionOps, DuplicateKeepsKeysButNotAttachments)
{
    const JsonValue source = parse_json(R"({"id": 2, "name": "Kiwi", "extra": 1, "invoice": "invoices/a.pdf",
        "quantity": 3, "image": "item_images/b.png", "date_added": "2020-01-01 00:00:00"})").value;
    const JsonValue copy = duplicate_record(source, 7, 0);
    EXPECT_EQ(write_json(copy, "\n").find("invoice"), std::string::npos);
    std::vector<std::string> keys;
    for (const auto& m : copy.members())
        keys.push_back(m.key.str());
    // Vectors compare in order, so this pins the key order too: the unknown key "extra" stays in
    // its place, invoice and image drop out, and date_added keeps its place though its value is
    // new.
    EXPECT_EQ(keys, (std::vector<std::string>{"id", "name", "extra", "quantity", "date_added"}));
    EXPECT_EQ(copy.find("id")->as_integer(), 7);
    EXPECT_NE(copy.find("date_added")->as_text(), "2020-01-01 00:00:00");
    EXPECT_TRUE(source.contains("invoice"));
}

TEST(CollectionOps, DeleteRenumbersAndRemovesOnlyOwnAttachmentFiles)
{
    test::TempWorkDir dir;
    DataPaths paths;
    ASSERT_FALSE(create_data_folders(paths).has_value());
    write_file("invoices/inv_2.pdf", "x");
    write_file("item_images/img_2.png", "x");
    write_file("elsewhere.png", "keep");
    // B owns a file in both attachment folders, C names an existing file outside them, and D names
    // one that was never written.
    RecordList items = parse_list(R"([{"id": 1, "name": "A"},
        {"id": 2, "name": "B", "invoice": "invoices/inv_2.pdf", "image": "item_images/img_2.png"},
        {"id": 3, "name": "C", "image": "elsewhere.png"}, {"id": 4, "name": "D", "invoice": "invoices/gone.pdf"}])");
    // Index 1 is deleted three times: B goes first, then C and D in turn slide into its place.
    delete_item(items, 1, paths);
    EXPECT_EQ(names_and_ids(items), "A1 C2 D3 ");
    EXPECT_FALSE(fs::exists("invoices/inv_2.pdf"));
    EXPECT_FALSE(fs::exists("item_images/img_2.png"));
    delete_item(items, 1, paths);  // names a file outside the images folder
    EXPECT_TRUE(fs::exists("elsewhere.png"));
    delete_item(items, 1, paths);  // its invoice file is already gone
    EXPECT_EQ(names_and_ids(items), "A1 ");
}

TEST(CollectionOps, SampleItemsFollowTheCollection)
{
    const RecordList samples = sample_items(8, 0);
    ASSERT_EQ(samples.size(), 4u);
    EXPECT_EQ(samples[0].find("id")->as_integer(), 8);
    EXPECT_EQ(samples[3].find("id")->as_integer(), 11);
    EXPECT_EQ(samples[3].find("name")->as_text(), "Marvel Silver Chibi - Spider-Man");
    const std::string written = write_json(samples[1], "\n");
    // Pins key order and number form in the written text: 35 has no decimal point, 31.1 and 0.999
    // keep their short form. The match stops before the value of date_added.
    EXPECT_NE(written.find("\"quantity\": 5,\n  \"weight\": 31.1,\n  \"purity\": 0.999,\n  \"purchase_price\": 35,\n"
                           "  \"purchase_currency\": \"NZD\",\n  \"purchase_date\": \"2024-02-20\",\n  \"date_added\": "),
              std::string::npos)
        << written;
    EXPECT_FALSE(samples[0].contains("notes"));
}

TEST(ItemDetails, LinesWithAndWithoutOptionalBlocks)
{
    const MetalPrices prices = get_live_prices_for_chart({}, "USD", default_exchange_rates());
    const JsonValue full = parse_json(R"({"id": 1, "name": "Kiwi", "metal_type": "Collectible", "quantity": 2,
        "weight": 31.1, "purity": 0.58, "purchase_price": 2500, "purchase_currency": "NZD",
        "purchase_date": "2024-01-15", "notes": "Boxed", "date_added": "2024-01-15 10:30:00",
        "invoice": "invoices/invoice_1_x.pdf", "image": "item_images/image_1_x.png"})").value;
    // The purity is not rounded: 0.58 * 100 in doubles gives 57.99999999999999. The collectible's
    // current value is its NZD5000 cost in dollars, 3030.30 at 1.65 NZD to one, so the gain is
    // zero.
    EXPECT_EQ(item_details_text(full, prices, "USD", default_exchange_rates(), "$"),
              "\nItem Details:\n\nName: Kiwi\nType: Collectible\nQuantity: 2\nWeight: 31.1 grams\n"
              "Purity: 57.99999999999999%\nPurchase Price: NZD2500.00 each\nTotal Purchase: NZD5000.00\n"
              "Current Value: $3030.30\nGain/Loss: $+0.00\nPurchase Date: 2024-01-15\n"
              "Date Added: 2024-01-15 10:30:00\n\nNotes:\nBoxed\n\nInvoice: invoice_1_x.pdf\nImage: image_1_x.png\n");

    // Without quantity, currency or purchase date, the text counts one piece, prices it in USD and
    // says "Not specified". Empty notes leave out the whole Notes block, so Image follows straight
    // after Date Added.
    const JsonValue bare = parse_json(R"({"id": 1, "name": "Bar", "metal_type": "Gold", "weight": 31.1035,
        "purity": 0.999, "purchase_price": 100.0, "notes": "", "image": "item_images/i.png",
        "date_added": "2024-01-15 10:30:00"})").value;
    const std::string text = item_details_text(bare, prices, "USD", default_exchange_rates(), "$");
    EXPECT_NE(text.find("Purity: 99.9%\nPurchase Price: USD100.00 each\nTotal Purchase: USD100.00\n"), std::string::npos);
    EXPECT_NE(text.find("Purchase Date: Not specified\nDate Added: 2024-01-15 10:30:00\nImage: i.png\n"),
              std::string::npos)
        << text;
}

TEST(InvoiceFiles, RowsSizesAndCleanUp)
{
    test::TempWorkDir dir;
    ASSERT_FALSE(create_data_folders(DataPaths{}).has_value());
    // The sizes test rounding to one decimal: 52 / 1024 is 0.0508 and shows as 0.1 KB, 500 / 1024
    // is 0.488 and shows as 0.5 KB. No item below names the last two files.
    const std::pair<const char*, size_t> files[] = {
        {"invoices/empty.pdf", 0}, {"invoices/small.pdf", 52}, {"invoices/half.pdf", 500},
        {"invoices/mega.pdf", 1024 * 1024}, {"invoices/orphan.pdf", 10}, {"invoices/.hidden_orphan", 1}};
    for (const auto& [name, size] : files)
        write_file(name, std::string(size, 'x'));
    fs::create_directory("invoices/sub");
    // Seven items give five rows: the missing file and the blank name get none, while half.pdf
    // gets two because two items name it.
    const RecordList items = parse_list(R"([
      {"id": 1, "name": "E", "invoice": "invoices/empty.pdf"}, {"id": 2, "name": "S", "invoice": "invoices/small.pdf"},
      {"id": 3, "name": "H", "invoice": "invoices/half.pdf"}, {"id": 4, "name": "M", "invoice": "invoices/mega.pdf"},
      {"id": 5, "name": "Gone", "invoice": "invoices/missing.pdf"}, {"id": 6, "name": "Shared", "invoice": "invoices/half.pdf"},
      {"id": 7, "name": "Blank", "invoice": ""}])");
    const std::vector<InvoiceRow> rows = invoice_rows(items);
    ASSERT_EQ(rows.size(), 5u);
    const char* sizes[] = {"0.0 KB", "0.1 KB", "0.5 KB", "1024.0 KB", "0.5 KB"};
    for (size_t i = 0; i < rows.size(); ++i)
        EXPECT_EQ(rows[i].size, sizes[i]) << i;
    EXPECT_EQ(rows[4].id, "6");
    EXPECT_EQ(rows[4].file, "half.pdf");
    EXPECT_EQ(rows[0].modified.size(), 16u);

    // Counts orphan.pdf and the dot file; the folder "sub" is neither counted nor removed.
    EXPECT_EQ(remove_orphaned_invoices(items, "invoices"), 2);
    EXPECT_FALSE(fs::exists("invoices/orphan.pdf"));
    EXPECT_TRUE(fs::exists("invoices/sub"));
    EXPECT_TRUE(fs::exists("invoices/half.pdf"));
    EXPECT_EQ(remove_orphaned_invoices(items, "invoices"), 0);
    // A folder that does not exist gives no count, which keeps it apart from one without orphans,
    // which gives 0.
    EXPECT_EQ(remove_orphaned_invoices(items, "no_such_folder"), std::nullopt);
}

}  // namespace
}  // namespace velmora
