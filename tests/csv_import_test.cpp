// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <cmath>

#include "catalogue/dealer_sites.h"
#include "reports/csv_import.h"
#include "records/custom_item_checks.h"
#include "json/json_reader.h"
#include "json/json_writer.h"
#include "files/local_time.h"

namespace velmora {
namespace {

// Turns small CSV texts into records and compares fields, error texts and the chosen delimiter
// with exact expected values, then does the same for the hand-entry checks of custom items and for
// dealer search addresses. The CSV cases go through one helper that fixes the fallback currency to
// AUD and the import time to 0, so currency, date and stamp are known beforehand. Ids count up
// from the first id passed in. A failed conversion is judged by its error text, which names the
// line and, where one is at fault, the column.
CsvImport import(const std::string& text, std::int64_t first_id = 1)
{
    return convert_csv_items(text, first_id, "AUD", 0);
}

TEST(CsvImport, FullRowsInKeyOrderWithTheirKinds)
{
    // The second row holds a line break and doubled quotes inside one quoted cell, so it spans two
    // lines of text but must give one record. The unknown Extra column is passed over, and its
    // cell may be absent.
    const CsvImport result = import(
        "Purchase Date,Name,Type,Quantity,Weight,Purity,Purchase Price,Currency,Extra\n"
        "2024-01-15,\"Kiwi, boxed\",Gold,2.7,31,0.9999,2500,NZD,ignored\n"
        "2024-02-01,\"Two\nlines \"\"quoted\"\"\", Gold,-2.7,1e1,1,0.5,XYZ\n",
        6);
    ASSERT_TRUE(result.ok) << result.error;
    ASSERT_EQ(result.records.size(), 2u);
    // Comparing the whole text pins the key order and the number kinds: weight 31 becomes the real
    // 31.0, while quantity 2.7 becomes the integer 2. The stamp is built with the same local-time
    // function, so the test holds in any time zone.
    EXPECT_EQ(write_json(result.records[0], "\n"),
              "{\n  \"id\": 6,\n  \"name\": \"Kiwi, boxed\",\n  \"metal_type\": \"Gold\",\n  \"quantity\": 2,\n"
              "  \"weight\": 31.0,\n  \"purity\": 0.9999,\n  \"purchase_price\": 2500.0,\n"
              "  \"purchase_currency\": \"NZD\",\n  \"purchase_date\": \"2024-01-15\",\n  \"date_added\": \"" +
                  format_local_time(0, kStampPattern) + "\"\n}");
    const JsonValue& second = result.records[1];
    EXPECT_EQ(second.find("id")->as_integer(), 7);
    EXPECT_EQ(second.find("name")->as_text(), "Two\nlines \"quoted\"");
    EXPECT_EQ(second.find("metal_type")->as_text(), " Gold");
    // Quantities are cut toward zero: -2.7 gives -2, where rounding down would give -3.
    EXPECT_EQ(second.find("quantity")->as_integer(), -2);
    EXPECT_EQ(second.find("purchase_currency")->as_text(), "XYZ");
}

TEST(CsvImport, DefaultsForAbsentColumns)
{
    // Headers match by exact case, so "name" and "TYPE" count as unknown columns and their cells x
    // and y are not used. Both texts therefore leave a row made wholly of defaults.
    for (const char* text : {"name,TYPE,Other\nx,y,z\n", "\xEF\xBB\xBFOther\nx\n"}) {
        const CsvImport result = import(text);
        ASSERT_TRUE(result.ok) << result.error;
        ASSERT_EQ(result.records.size(), 1u);
        const JsonValue& r = result.records[0];
        EXPECT_EQ(r.find("name")->as_text(), "Imported Item");
        EXPECT_EQ(r.find("metal_type")->as_text(), "Gold");
        EXPECT_EQ(r.find("quantity")->as_integer(), 1);
        EXPECT_EQ(r.find("weight")->as_real(), 31.1);
        EXPECT_EQ(r.find("purity")->as_real(), 0.999);
        // An absent price must still be a real number, not an integer, so that the field has one
        // kind in every record.
        EXPECT_TRUE(r.find("purchase_price")->is_real());
        EXPECT_EQ(r.find("purchase_currency")->as_text(), "AUD");
        EXPECT_EQ(r.find("purchase_date")->as_text(), format_local_time(0, kDatePattern));
    }
    // The byte-order mark does not hide the first header.
    const CsvImport marked = import("\xEF\xBB\xBFName,Type\nRhodium Bar,Rhodium\n");
    ASSERT_TRUE(marked.ok);
    // With the mark left on the header, this would be the default "Imported Item", while Type
    // would still match.
    EXPECT_EQ(marked.records[0].find("name")->as_text(), "Rhodium Bar");
    EXPECT_EQ(marked.records[0].find("metal_type")->as_text(), "Rhodium");
}

TEST(CsvImport, HeaderOnlyBlankLinesAndShortRows)
{
    const CsvImport header_only = import("Name,Quantity\n");
    // A header without rows is a valid import of nothing; only a text with no header at all is
    // refused as empty.
    ASSERT_TRUE(header_only.ok);
    EXPECT_TRUE(header_only.records.empty());

    const CsvImport spaced = import("Name,Type,Weight\n\nA,Silver,1\n\r\nB,Gold\n");
    ASSERT_FALSE(spaced.ok);  // B's weight cell is empty
    EXPECT_EQ(spaced.error, "line 5, column Weight: could not convert '' to a number");

    const CsvImport shorter = import("Name,Type\nA\n2024,Gold\n");
    ASSERT_TRUE(shorter.ok) << shorter.error;
    // Defaults are for absent columns, not absent cells: Type is in the header, so the short row A
    // gets an empty kind instead of Gold.
    EXPECT_EQ(shorter.records[0].find("metal_type")->as_text(), "");
    EXPECT_TRUE(shorter.records[1].find("name")->is_text());  // a number-like name stays text
}

TEST(CsvImport, FailuresNameLineAndColumnAndAddNothing)
{
    const struct {
        const char* text;
        const char* error;
    } cases[] = {
        {"Name,Quantity\na,1\nb,2\nc,two\n", "line 4, column Quantity: could not convert 'two' to a number"},
        {"Name,Quantity\n\"multi\nline\",1\nc,\n", "line 4, column Quantity: could not convert '' to a number"},
        {"Quantity\nnan\n", "line 2, column Quantity: 'nan' is not a whole number"},
        {"Purity\n99%\n", "line 2, column Purity: could not convert '99%' to a number"},
        {"Name,Purchase Date\na,2024-04-10\nb,\nc,10/04/2024\n",
         "line 4, column Purchase Date: '10/04/2024' is not a day on the calendar (YYYY-MM-DD)"},
        {"Name,Purchase Date\na,2024-02-30\n",
         "line 2, column Purchase Date: '2024-02-30' is not a day on the calendar (YYYY-MM-DD)"},
        {"", "the file is empty"},
        {"Name\n\xff\xfe\n", "line 2: the file is not UTF-8 text"},
        // Once swallowed the rest of the file into one name.
        {"Name,Quantity\na,1\n\"b,2\nc,3\n", "line 3: a quoted cell is not closed"},
    };
    for (const auto& c : cases) {
        const CsvImport result = import(c.text);
        EXPECT_FALSE(result.ok) << c.text;
        // An import is all or nothing: in the first case rows a and b convert well, yet neither is
        // handed back.
        EXPECT_TRUE(result.records.empty());
        EXPECT_EQ(result.error, c.error);
    }
}

TEST(CsvImport, RowsWithNoTextAreBlankLines)
{
    // A spreadsheet's trailing rows of empty cells.
    const CsvImport result = import("Name,Quantity,Weight\n,,\nA,1,2\n,,\r\n,,,,,,,\n");
    ASSERT_TRUE(result.ok) << result.error;
    // The empty rows must go before conversion, since their empty Quantity would otherwise fail
    // the import. One of them is longer than the header and is dropped all the same. The last
    // check shows that a single space already counts as text.
    ASSERT_EQ(result.records.size(), 1u);
    EXPECT_EQ(result.records[0].find("name")->as_text(), "A");
    // A row with any text still goes through every conversion.
    EXPECT_EQ(import("Name,Quantity\nA,1\n ,\n").error, "line 3, column Quantity: could not convert '' to a number");
}

TEST(CsvImport, SemicolonsOrTabsWhenOnlyThoseNameTheColumns)
{
    const struct {
        const char* text;
        char delimiter;
        const char* name;
        double weight;
    } cases[] = {
        {"Name;Weight;Purity\n\"Kiwi; boxed\";31,5;1\n", ';', "Kiwi; boxed", std::nan("")},
        {"\"Name\";\"Weight\"\nKiwi;31.5\n", ';', "Kiwi", 31.5},
        {"Name\tWeight\nKiwi, boxed\t31.5\n", '\t', "Kiwi, boxed", 31.5},
        {"Name,Weight;Purity\nKiwi;x,31.5\n", ',', "Kiwi;x", 31.1},  // commas name a column: commas
        {"Nom;Poids\nKiwi,31.5\n", ',', "Imported Item", 31.1},           // none names one: commas
    };
    for (const auto& c : cases) {
        const CsvImport result = import(c.text);
        // NaN marks the row that is expected to fail, and needs isnan because it never equals
        // itself. The error quotes '31,5' whole, which shows that the line was split at semicolons
        // and not at the decimal comma.
        if (std::isnan(c.weight)) {
            EXPECT_EQ(result.error, "line 2, column Weight: could not convert '31,5' to a number") << c.text;
            continue;
        }
        ASSERT_TRUE(result.ok) << c.text << ": " << result.error;
        EXPECT_EQ(result.delimiter, c.delimiter) << c.text;
        EXPECT_EQ(result.records[0].find("name")->as_text(), c.name) << c.text;
        // In the mixed header, commas give the columns "Name" and "Weight;Purity". The second is
        // unknown, so the weight is the default 31.1 and the cell 31.5 is ignored.
        EXPECT_EQ(result.records[0].find("weight")->as_real(), c.weight) << c.text;
    }
}

TEST(CsvImport, TheSameFileTwiceGetsNewIds)
{
    const std::string file = "Name\nA\nB\n";
    const CsvImport first = import(file, 1);
    // The first import used ids 1 and 2, so the caller passes 3. Conversion does not look for
    // repeated items; the same names come back under new ids.
    const CsvImport second = import(file, 3);
    EXPECT_EQ(second.records[0].find("id")->as_integer(), 3);
    EXPECT_EQ(second.records[1].find("name")->as_text(), first.records[1].find("name")->as_text());
}

TEST(CustomItemChecks, AddAndEditCheckInTheirOwnOrders)
{
    const RecordList items = parse_json(R"([{"name": "Taken", "metal_type": "Gold", "weight": 1.0, "purity": 1.0},
        {"name": "Mine", "metal_type": "Silver", "weight": 31, "purity": 1}])").value.items();
    // Both checks look for an empty name first. Then they differ: for "Taken" with weight "heavy",
    // adding complains about the number and editing about the name. Names are trimmed before
    // comparing, so " Taken " is a duplicate too.
    const struct {
        bool edit;
        CustomItemFields fields;
        const char* text;
    } cases[] = {
        {false, {"  ", "Gold", "1", "1"}, "Please enter an item name"},
        {false, {"Taken", "Gold", "heavy", "1"}, "Please check your inputs. Weight and purity must be numbers."},
        {false, {" Taken ", "Gold", "1", "1"}, "'Taken' already exists in the database"},
        {true, {"Taken", "Gold", "heavy", "1"}, "'Taken' already exists in the database"},
        {true, {"New", "Gold", "1", "x"}, "Please check your inputs. Weight and purity must be numbers."},
        {true, {"", "Gold", "1", "1"}, "Please enter an item name"},
    };
    for (const auto& c : cases) {
        const CustomItemCheck check = c.edit ? check_custom_item_edit(items, 1, c.fields) : check_new_custom_item(items, c.fields);
        EXPECT_FALSE(check.record.has_value());
        EXPECT_EQ(check.text, c.text);
    }
    // Index 1 is the record being edited, so keeping its own name "Mine" is no duplicate.
    EXPECT_TRUE(check_custom_item_edit(items, 1, {"Mine", "Gold", "0", "2"}).record.has_value());
    // Names are compared by exact case, so "taken" may stand beside "Taken".
    EXPECT_TRUE(check_new_custom_item(items, {"taken", "Gold", "-1", "1"}).record.has_value());
    const auto added = check_new_custom_item(items, {" Spaced ", "Copper", "31", "0.58"});
    ASSERT_TRUE(added.record.has_value());
    // The record carries the trimmed name and no id or date.
    EXPECT_EQ(write_json(*added.record, "\n"),
              "{\n  \"name\": \"Spaced\",\n  \"metal_type\": \"Copper\",\n  \"weight\": 31.0,\n  \"purity\": 0.58\n}");
}

TEST(DealerSearch, Addresses)
{
    // Spaces at both ends are dropped and each inner one becomes a plus, so two spaces give "++".
    // Words that are blank after trimming lead to the home address without a query.
    const struct {
        const char* words;
        const char* address;
    } cases[] = {
        {"1oz gold bar", "https://www.nzmint.com/search?q=1oz+gold+bar"},
        {"", "https://www.nzmint.com"},
        {"   ", "https://www.nzmint.com"},
        {"  kiwi  coin ", "https://www.nzmint.com/search?q=kiwi++coin"},
        {"gold & silver #1 100%", "https://www.nzmint.com/search?q=gold+&+silver+#1+100%"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(search_address("https://www.nzmint.com", c.words), c.address);
    ASSERT_EQ(bullion_websites().size(), 7u);
    EXPECT_EQ(bullion_websites()[0].label, "buybullion.co.nz");
    EXPECT_EQ(bullion_websites()[2].label, "mygold.co.nz");
    for (const DealerSite& site : bullion_websites()) {
        EXPECT_EQ(site.home.rfind("https://", 0), 0u);
        // The scheme takes 8 characters, so the search starts at the host. A slash there would
        // double up with the one that search_address puts before "search".
        EXPECT_EQ(site.home.find('/', 8), std::string::npos);
    }
}

}  // namespace
}  // namespace velmora
