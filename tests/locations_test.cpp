// SPDX-License-Identifier: GPL-3.0-or-later
// Where pieces are kept: the location commands and their undo, a move of part
// of a holding, the totals per location, and a sale from a located holding.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <functional>
#include <string>

#include "collection/collection.h"
#include "files/data_files.h"
#include "present/history_inputs.h"
#include "present/location_table.h"
#include "present/location_totals.h"
#include "present/metal_summary.h"
#include "prices/currency.h"
#include "records/collection_ops.h"
#include "records/invoice_files.h"
#include "records/location_record.h"
#include "records/sale_record.h"
#include "reports/csv_import.h"
#include "reports/valuation_contents.h"
#include "reports/workbook.h"
#include "support/sales.h"
#include "support/temp_work_dir.h"

namespace velmora {
namespace {

using test::read_file;
using test::write_file;

// Five coins with a dealer fee, an invoice, grading and a serial number;
// two bars in the vault.
const char* kItems = R"([
 {"id": 1, "name": "Kiwi", "metal_type": "Gold", "quantity": 5, "weight": 31.1035, "purity": 0.9999,
  "purchase_price": 2500.0, "purchase_currency": "NZD", "purchase_date": "2024-01-15", "notes": "",
  "date_added": "2024-01-15 10:00:00", "invoice": "invoices/invoice_1_k.pdf", "purchase_fee": 25.0,
  "grading_service": "PCGS", "grade": "MS70", "serial_number": "K-001",
  "images": [{"role": "obverse", "path": "item_images/k_obverse.jpg"}]},
 {"id": 2, "name": "Bar", "metal_type": "Silver", "quantity": 2, "weight": 1000.0, "purity": 0.999,
  "purchase_price": 1500.0, "purchase_currency": "NZD", "purchase_date": "2024-02-01", "notes": "",
  "date_added": "2024-02-01 10:00:00", "location_id": 2}])";

// The six texts are name, kind, insured limit, its currency, policy and notes, as the keys of the
// written record show. This one leaves the limit empty, so it stands for a location without one,
// while vault() below fills in all six.
LocationTexts safe() { return {"Home safe", "Home safe", "", "", "", ""}; }
LocationTexts vault() { return {"City Vault", "Vault company", "5000", "NZD", "P-77", "Aisle 3"}; }

// Each test starts from the same saved state: the coins at index 0 without a location, the bars at
// index 1 in location 2, and the two locations just made. The commands take a holding or location
// by its index in the list, but a destination by its id, so City Vault is index 1 and id 2.
class Locations : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The holdings must be on disk before load() reads them. They go through the same dump
        // format the app's own files are compared with, so later comparisons can be byte for byte.
        write_file(paths.filename, test::python_json_dump(kItems));
        collection.load();
        // The id is given by the caller and the list is passed for the check against names already
        // taken, so the vault is checked against a list that holds the safe. The bars name
        // location 2 from the start, and that id has a record once the second call is done.
        collection.add_location(check_location(1, safe(), collection.lists.locations).record);
        collection.add_location(check_location(2, vault(), collection.lists.locations).record);
        // Saving here puts the locations file on disk too, so a test can take files() as its
        // starting point before it changes anything.
        collection.save();
    }
    // Both files are joined because a location command can change either: removing a location also
    // rewrites the holdings kept there. It reads the disk, so a change counts here after save()
    // and not before.
    std::string files() { return read_file(paths.filename) + read_file(paths.locations_file); }

    // Members are constructed in this order and destroyed in reverse. The folder therefore exists
    // before anything uses a relative path and outlives the collection, and paths is ready when
    // the collection is built from it.
    test::TempWorkDir dir;
    DataPaths paths;
    Collection collection{paths};
};

TEST_F(Locations, ARecordIsCheckedAndWrittenInItsKeyOrder)
{
    const auto& made = collection.lists.locations[1];
    std::string keys;
    for (const JsonMember member : made.members())
        keys += member.key.str() + " ";
    // With all six texts filled in, no key is left out, so this pins the whole order. The space at
    // the end comes from the loop, which adds one after each key.
    EXPECT_EQ(keys, "id name kind insured_limit insured_currency policy notes ");
    const auto& first = collection.lists.locations[0];
    EXPECT_EQ(first.find("insured_limit"), nullptr);  // no limit: not written
    // Each row has one thing wrong, and the message must begin with the field at fault. A name is
    // taken whatever its case, a kind must be a known one, a limit may be neither negative nor
    // written with a comma, and a limit needs a currency.
    const struct {
        LocationTexts texts;
        const char* starts;
    } refused[] = {
        {{"  ", "Home safe", "", "", "", ""}, "Name:"},
        {{"home SAFE", "Home safe", "", "", "", ""}, "Name: a location called"},
        {{"Box", "Cellar", "", "", "", ""}, "Kind:"},
        {{"Box", "Bank box", "-5", "NZD", "", ""}, "Insured limit:"},
        {{"Box", "Bank box", "1,000", "NZD", "", ""}, "Insured limit:"},
        {{"Box", "Bank box", "1000", "", "", ""}, "Currency:"},
    };
    for (const auto& c : refused) {
        const LocationCheck check = check_location(3, c.texts, collection.lists.locations);
        ASSERT_TRUE(check.error.has_value()) << c.texts.name;
        // rfind with position 0 can match at the start alone, so a result of 0 means the message
        // begins with the expected text.
        EXPECT_EQ(check.error->rfind(c.starts, 0), 0u) << *check.error;
    }
}

TEST_F(Locations, EachChangeIsUndoneToTheSameBytesAndARemovalNeedsAPlaceForItsPieces)
{
    const std::string start = files();
    // The vault holds the bars: it cannot go without a place for them.
    EXPECT_FALSE(collection.remove_location(1, std::nullopt));
    // A refused removal must leave the list as it was, not just return false.
    EXPECT_EQ(collection.lists.locations.size(), 2u);
    // The cases run one after another on the same collection. Each one relies on the undo of the
    // one before: if the added Bank stayed, or the vault stayed renamed, the indexes, names and
    // bytes expected next would be off.
    const struct {
        const char* undo_name;
        std::function<bool()> change;
        std::function<void()> after;
    } cases[] = {
        {"Add Location 'Bank'",
         [&] {
             collection.add_location(check_location(3, {"Bank", "Bank box", "", "", "", ""}, collection.lists.locations).record);
             return true;
         },
         [&] { EXPECT_EQ(collection.lists.locations.size(), 3u); }},
        {"Edit Location 'City Vault'",
         [&] {
             LocationTexts renamed = vault();
             renamed.name = "Harbour Vault";
             // The edited location is left out of the list, so its record is checked against the
             // other one and not against itself.
             RecordList others = {collection.lists.locations[0]};
             return collection.edit_location(1, check_location(2, renamed, others).record);
         },
         [&] { EXPECT_EQ(location_name(collection.lists.locations, 2), "Harbour Vault"); }},
        {"Remove Location 'City Vault'", [&] { return collection.remove_location(1, Collection::PiecesGoTo{1}); },
         [&] {
             // The removal takes three kinds of answer: nullopt gives no place and is refused
             // while pieces are there, PiecesGoTo{1} sends them to the location with id 1, and an
             // empty PiecesGoTo takes the location_id key off them, as the next case checks.
             EXPECT_EQ(location_id_of(collection.lists.bullion_items[1]), 1);
             EXPECT_EQ(collection.lists.locations.size(), 1u);
         }},
        {"Remove Location 'City Vault'", [&] { return collection.remove_location(1, Collection::PiecesGoTo{}); },
         [&] { EXPECT_FALSE(collection.lists.bullion_items[1].contains("location_id")); }},
    };
    for (const auto& c : cases) {
        ASSERT_TRUE(c.change()) << c.undo_name;
        collection.save();
        c.after();
        // The name is read before the undo, while the change is still the latest one. For the edit
        // it holds the name from before the change, City Vault and not Harbour Vault.
        EXPECT_EQ(collection.undo_name(), c.undo_name);
        ASSERT_TRUE(collection.undo());
        collection.save();
        EXPECT_EQ(files(), start) << c.undo_name;
    }
}

TEST_F(Locations, MovingPartSplitsTheHoldingWithTheFeeDividedAndTheFiguresUnchanged)
{
    const DailyArchive archive;
    const MetalPrices live{fallback_usd_prices()};
    const std::string currency = "NZD", rates_date, today = "2026-12-20";
    const ExchangeRates rates = default_exchange_rates();
    auto by_metal = [&] {
        // The inputs are built anew at each call from the collection captured by reference, so the
        // second call sees the holdings after the move.
        const HistoryInputs in{collection.lists.bullion_items, collection.lists.sales, archive, live, currency, rates,
                               rates_date, MoneyFormat("$"), today};
        // The last row is the sum over the metals. The lambda returns its cells by value, so they
        // outlive the table they come from.
        return metal_summary(in, history_figures(in), {100, 100, 100, 100, 100}).rows.back().cells;
    };
    const auto figures_before = by_metal();
    const std::string start = files();

    // Two of the five coins at index 0 go to the location with id 2.
    ASSERT_TRUE(collection.move_pieces(0, 2, 2));
    collection.save();
    ASSERT_EQ(collection.lists.bullion_items.size(), 3u);
    // The moved part stands right after the holding it came from, which pushes the bars to index
    // 2. Both references point into the list, so they are for use before the undo further down
    // changes it.
    const JsonValue& kept = collection.lists.bullion_items[0];
    const JsonValue& moved = collection.lists.bullion_items[1];
    EXPECT_EQ(pieces_held(kept), 3);
    EXPECT_EQ(pieces_held(moved), 2);
    // The fee is split by pieces: 25 * 2 / 5 = 10 goes with the moved coins and 15 stays. The sum
    // is compared exactly, since a rounding remainder would change the collection's cost.
    EXPECT_EQ(purchase_fee_of(kept) + purchase_fee_of(moved), 25.0);  // exactly: never counted twice
    EXPECT_DOUBLE_EQ(purchase_fee_of(moved), 10.0);
    EXPECT_FALSE(kept.contains("location_id"));
    EXPECT_EQ(location_id_of(moved), 2);
    // These are copied to both parts unchanged. The price can be, because it is per piece: 3 and 2
    // coins at 2500 cost what 5 did.
    for (const char* key : {"purchase_date", "purchase_price", "purchase_currency", "invoice", "grading_service",
                            "grade", "serial_number", "images", "date_added"})
        EXPECT_EQ(*kept.find(key), *moved.find(key)) << key;
    // Ids follow the position in the list, so the new part takes id 2 and the bars go from 2 to 3.
    EXPECT_EQ(moved.find("id")->as_integer(), 2);
    EXPECT_EQ(collection.lists.bullion_items[2].find("id")->as_integer(), 3);
    EXPECT_EQ(by_metal(), figures_before);  // a move is not a sale

    // Moving the rest joins nothing but moves the line; nothing to move is refused.
    EXPECT_FALSE(collection.move_pieces(1, 1, 2));
    // Four are asked for but three are left; the call above fails because those coins are already
    // in location 2. Neither refusal may leave a step in the history, as the single undo below has
    // to take back the move itself.
    EXPECT_FALSE(collection.move_pieces(0, 4, 2));
    ASSERT_TRUE(collection.undo());
    collection.save();
    EXPECT_EQ(files(), start);
}

TEST_F(Locations, TotalsPerLocationByHandWithTheLimitPassed)
{
    // Prices chosen for sums by hand: gold 3110.35 an ounce, silver 31.1035.
    MetalPrices prices{fallback_usd_prices()};
    // At 31.1035 g an ounce this makes gold 100 a gram and silver 1 a gram. The expected sums use
    // these prices as they stand, with no exchange rate applied.
    prices.prices[static_cast<size_t>(Metal::Gold)] = Number::of_real(3110.35);
    prices.prices[static_cast<size_t>(Metal::Silver)] = Number::of_real(31.1035);
    const DailyArchive archive;
    const std::string currency = "NZD";
    const ExchangeRates rates = default_exchange_rates();
    // This leaves 3 coins without a location, puts 2 beside the bars in the vault, and leaves the
    // safe empty. An empty location still gets its own total.
    ASSERT_TRUE(collection.move_pieces(0, 2, 2));
    const auto totals = location_totals({collection.lists.bullion_items, collection.lists.locations, prices, currency,
                                         rates, archive});
    ASSERT_EQ(totals.size(), 3u);  // both locations, then the holdings no location names
    EXPECT_EQ(totals[0].name, "Home safe");
    EXPECT_EQ(totals[0].pieces, 0);
    EXPECT_EQ(totals[1].name, "City Vault");
    EXPECT_EQ(totals[2].name, "No location");
    // The vault: 2 coins of 31.1035 g at 99.99 % and 2 bars of 1000 g at 99.9 %.
    const double gold = 2 * 31.1035 * 0.9999 / 31.1035 * 3110.35;
    // By hand: gold is 62.207 g * 0.9999 * 100 = 6220.08 and silver is 2000 g * 0.999 * 1 = 1998,
    // together 8218.08.
    const double silver = 2 * 1000 * 0.999 / 31.1035 * 31.1035;
    EXPECT_EQ(totals[1].pieces, 4);
    EXPECT_NEAR(totals[1].fine_grams[0], 2 * 31.1035 * 0.9999, 1e-9);
    EXPECT_NEAR(totals[1].fine_grams[1], 2 * 1000 * 0.999, 1e-9);
    EXPECT_NEAR(totals[1].melt, gold + silver, 1e-6);
    EXPECT_NEAR(totals[1].insured, gold + silver, 1e-6);
    // The cost takes in the share of the dealer fee that moved with the coins: 5000 + 10 + 3000 =
    // 8010.
    EXPECT_NEAR(totals[1].cost, 2 * 2500 + 10 + 2 * 1500, 1e-9);
    ASSERT_TRUE(totals[1].limit.has_value());
    EXPECT_EQ(*totals[1].limit, 5000);
    ASSERT_TRUE(totals[1].over_by.has_value());
    // 8218.08 against a limit of 5000 is 3218.08 over. The pieces without a location have no
    // limit, so theirs stays unset.
    EXPECT_NEAR(*totals[1].over_by, gold + silver - 5000, 1e-6);
    EXPECT_FALSE(totals[2].over_by.has_value());
    // The History tab's table: a row per place, the over-limit note, the sum; names masked on request.
    const TableContents table = location_table(totals, MoneyFormat("$"), false);
    ASSERT_EQ(table.rows.size(), 4u);
    EXPECT_EQ(table.rows[1].cells[0], "City Vault");
    EXPECT_EQ(table.rows[1].cells[1], "4");
    EXPECT_NE(table.rows[1].cells[2].find(" oz Au, "), std::string::npos);
    EXPECT_EQ(table.rows[1].cells[7], "$5000.00");
    EXPECT_EQ(table.rows[1].cells[8].rfind("⚠ over the limit by $", 0), 0u);
    EXPECT_TRUE(table.rows[3].total);
    // The sum row counts 0 + 4 + 3 pieces.
    EXPECT_EQ(table.rows[3].cells[1], "7");
    const TableContents masked = location_table(totals, MoneyFormat("$"), true);
    // Masking puts a number in place of the name; the row for pieces without a location gives
    // nothing away and keeps its text.
    EXPECT_EQ(masked.rows[1].cells[0], "Location 2");
    EXPECT_EQ(masked.rows[2].cells[0], "No location");
    // The caller supplies the money format, here whole dollars, so the one line expected ends in
    // NZD 3218.
    const auto lines = over_limit_lines(totals, [](double amount) { return "NZD " + std::to_string(std::lround(amount)); });
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0], "⚠ City Vault over the limit by NZD " + std::to_string(std::lround(gold + silver - 5000)));
}

// A sale of part of a located holding with a serial number and pictures:
// the holding and the sale's snapshot both keep them.
TEST_F(Locations, APartSaleKeepsWhereItIsItsSerialAndItsPictures)
{
    // Moving all five splits nothing: the holding keeps its line at index 0 and gets the location,
    // so the sale below can use the same index.
    ASSERT_TRUE(collection.move_pieces(0, 5, 1));
    ASSERT_TRUE(collection.record_sale(0, test::nzd_sale(2, 2600), 1765790000));
    collection.save();
    const JsonValue& held = collection.lists.bullion_items[0];
    const JsonValue& sold = *collection.lists.sales[0].find("item");
    for (const JsonValue* record : {&held, &sold}) {
        EXPECT_EQ(location_id_of(*record), 1);
        EXPECT_EQ(record->find("serial_number")->as_text(), "K-001");
        // find() gives a null pointer for a missing key, so presence is tested first, and ASSERT
        // stops the test before the lines below look inside.
        ASSERT_TRUE(record->find("images") && record->find("images")->is_array());
        EXPECT_EQ(record->find("images")->items()[0].find("role")->as_text(), "obverse");
    }
    EXPECT_EQ(pieces_held(held), 3);
}

TEST_F(Locations, TheWorkbookNamesWhereEachIsKeptAndItsSerialNumber)
{
    const MetalPrices prices{fallback_usd_prices()};
    const ExchangeRates rates = default_exchange_rates();
    const std::string currency = "NZD", symbol = "$";
    const WorkbookContents book = workbook_contents(
        {collection.lists.bullion_items, prices, currency, rates, symbol, &collection.lists.locations}, 1766000000);
    ASSERT_TRUE(book.ok) << book.error;
    const auto& headings = book.sheets[0].headings;
    // Counted from the end, so the check holds however many columns come before these two. The
    // cells below are picked the same way.
    EXPECT_EQ(std::vector<std::string>(headings.end() - 2, headings.end()),
              (std::vector<std::string>{"Location", "Serial Number"}));
    const auto& coins = book.sheets[0].rows[0];
    const auto& bars = book.sheets[0].rows[1];
    EXPECT_EQ(coins[coins.size() - 2].text, "");
    EXPECT_EQ(coins.back().text, "K-001");
    EXPECT_EQ(bars[bars.size() - 2].text, "City Vault");
    EXPECT_EQ(bars.back().text, "");
}

// An import names locations by name: the known one by its name in any case,
// a new one made once however many rows name it, all in one undoable change.
TEST_F(Locations, AnImportPlacesRowsByLocationNameAndMakesTheMissingOnesOnce)
{
    const std::string start = files();
    CsvImport imported = convert_csv_items("Name,Type,Weight,Purity,Location,Serial Number\n"
                                           "Bar A,Silver,1000,0.999,city vault,S-1\n"
                                           "Bar B,Silver,1000,0.999,Garage Safe,\n"
                                           "Bar C,Silver,1000,0.999, garage safe ,S-3\n"
                                           "Coin,Gold,31.1,0.9999,,\n",
                                           3, "NZD", 1766000000);
    ASSERT_TRUE(imported.ok) << imported.error;
    // The names run parallel to the records, one for each row, with an empty one for the coin that
    // names no location.
    ASSERT_EQ(imported.location_names.size(), 4u);
    EXPECT_EQ(imported.records[0].find("serial_number")->as_text(), "S-1");
    EXPECT_FALSE(imported.records[1].contains("serial_number"));
    // This writes location ids into the imported records and returns the locations it had to make.
    // Names are matched without regard to case or outer spaces, so rows B and C share one new
    // location, spelled as row B has it, with the next free id, 3.
    RecordList made = place_by_name(imported.records, imported.location_names, collection.lists.locations);
    ASSERT_EQ(made.size(), 1u);
    EXPECT_EQ(made[0].find("name")->as_text(), "Garage Safe");
    EXPECT_EQ(made[0].find("kind")->as_text(), "Other");
    EXPECT_EQ(location_id_of(imported.records[0]), 2);
    EXPECT_EQ(location_id_of(imported.records[1]), 3);
    EXPECT_EQ(location_id_of(imported.records[2]), 3);
    EXPECT_FALSE(imported.records[3].contains("location_id"));
    // Both lists are moved away here, so the checks on them stand above. Holdings and new
    // locations go in as one step, which lets the single undo below remove both.
    collection.add_items_and_locations(std::move(imported.records), std::move(made), "Import of 4 Items");
    collection.save();
    EXPECT_EQ(collection.lists.bullion_items.size(), 6u);
    EXPECT_EQ(location_name(collection.lists.locations, 3), "Garage Safe");
    ASSERT_TRUE(collection.undo());
    collection.save();
    EXPECT_EQ(files(), start);
}

// A holding's further pictures live as its picture does: kept by a delete
// that can be undone and by the clean-up, counted by backups, gone once the
// delete is settled.
TEST_F(Locations, FurtherPicturesLiveAsTheHoldingsPictureDoes)
{
    const std::string obverse = "item_images/k_obverse.jpg";
    ASSERT_FALSE(create_data_folders(paths).has_value());
    write_file(obverse, "JPEG obverse");
    write_file("item_images/stray.jpg", "JPEG nobody names");
    EXPECT_TRUE(attachments_named(collection.lists).contains(obverse));  // what backups copy
    // The count is 1 for the stray file. The coins name their picture only in the images list, so
    // this shows that the clean-up looks there as well.
    EXPECT_EQ(remove_orphaned_files(collection.lists.bullion_items, paths.images_dir, "image", collection.lists.sales, {}), 1);
    EXPECT_TRUE(std::filesystem::exists(obverse));
    EXPECT_FALSE(std::filesystem::exists("item_images/stray.jpg"));

    ASSERT_TRUE(collection.delete_item(0));
    collection.save();
    EXPECT_TRUE(std::filesystem::exists(obverse));  // the delete can be undone
    // With the holding gone from the lists, the undo history is what still names the file, and a
    // clean-up has to ask it before removing anything.
    EXPECT_TRUE(collection.attachments_in_history().contains(obverse));
    ASSERT_TRUE(collection.undo());
    // Undo and redo bring the delete back as the change in force, so the holding is absent when
    // the history is dropped. Nothing names the picture after that, and its file goes.
    ASSERT_TRUE(collection.redo());
    collection.forget_history();  // as a load or the end of the run settles it
    EXPECT_FALSE(std::filesystem::exists(obverse));
}

// The valuation report gives one schedule per location with its limit and
// policy, then the holdings no location names, each with its subtotal.
TEST_F(Locations, TheValuationReportHasAScheduleForEachLocation)
{
    ASSERT_TRUE(collection.move_pieces(0, 2, 1));
    const MetalPrices prices{fallback_usd_prices()};
    const ExchangeRates rates = default_exchange_rates();
    const std::string currency = "NZD", symbol = "$";
    const ValuationContents report = valuation_contents(
        {collection.lists.bullion_items, prices, currency, rates, symbol, &collection.lists.locations}, {}, 1766000000);
    ASSERT_TRUE(report.ok) << report.error;
    // The schedules follow the order of the locations list, with the unplaced holdings last. The
    // move above gives 2 coins in the safe, 2 bars in the vault and 3 coins without a location,
    // which are the subtotals below.
    ASSERT_EQ(report.groups.size(), 3u);
    EXPECT_EQ(report.groups[0].heading, "📦 Home safe (Home safe)");
    EXPECT_EQ(report.groups[1].heading, "📦 City Vault (Vault company): insured up to NZ$5,000.00, policy P-77");
    EXPECT_EQ(report.groups[2].heading, "No location");
    EXPECT_EQ(report.groups[0].subtotal[2], "2");
    EXPECT_EQ(report.groups[1].subtotal[2], "2");
    EXPECT_EQ(report.groups[2].subtotal[2], "3");
    // A bar's serial number stands beside its name; notes go on its own page.
    EXPECT_EQ(report.groups[0].rows[0].name, "Kiwi (S/N K-001)");
    EXPECT_EQ(report.groups[0].rows[0].serial_number, "K-001");
    // A missing serial number or location shows as a dash here, where the workbook leaves the cell
    // empty.
    EXPECT_EQ(report.groups[1].rows[0].serial_number, "—");
    // A holding's own page names its metal and where it is kept, not its schedule.
    EXPECT_EQ(report.groups[0].rows[0].metal, "Gold");
    EXPECT_EQ(report.groups[0].rows[0].location, "Home safe");
    EXPECT_EQ(report.groups[2].rows[0].location, "—");
    // Without locations named, the schedules stay one per metal.
    const RecordList none;
    // The holdings still carry their location ids. It is the empty list of locations that turns
    // the grouping back to metals.
    const ValuationContents by_metal =
        valuation_contents({collection.lists.bullion_items, prices, currency, rates, symbol, &none}, {}, 1766000000);
    EXPECT_EQ(by_metal.groups[0].heading, "Gold");
}

}  // namespace
}  // namespace velmora
