// SPDX-License-Identifier: GPL-3.0-or-later
// Importing another tracker's export: the presets, the units and dates, the
// problems and duplicates of each row, and the import undone whole.
#include <gtest/gtest.h>
#include <zip.h>

#include <cmath>
#include <string>

#include "collection/collection.h"
#include "imports/import_dates.h"
#include "imports/import_mapping.h"
#include "imports/import_rows.h"
#include "imports/import_table.h"
#include "imports/xlsx_table.h"
#include "present/import_preview.h"
#include "reports/workbook.h"
#include "records/location_record.h"
#include "support/temp_work_dir.h"

namespace velmora {
namespace {

using test::read_file;
using test::write_file;

// Grams in a troy ounce, used to work out by hand the weights the import should give.
constexpr double kOunce = 31.1034768;

// The first shape: total prices in US dollars, fine troy ounces, a comment line first.
const char* kBullionTracker =
    "# Exported 2026-12-01\n"
    "Date,Metal,Type,Name,Year,Qty,Weight(oz),Weight Unit,Purity,Purchase Price,Purchase Location,Storage Location,"
    "N#,PCGS #,Grade,Grading Authority,Cert #,Serial Number,Notes,UUID\n"
    "2024-03-05,Gold,Coin,American Gold Eagle,2024,2,1.0,oz,0.9167,\"4,400.00\",APMEX,Home safe,,,MS70,PCGS,41234567,"
    ",Gift,5f1c\n"
    "2023-11-20,Silver,Bar,PAMP 100 oz Bar,,1,100,ozt,999,2600,JM Bullion,Bank box,,,,,,C123456,,77aa\n"
    "2024-01-10,XPT,Coin,Platinum Maple,2023,3,1,oz,,3150.00,,,,,,,,,,\n"
    "2024-02-30,gold,Coin,Bad Day,,1,1,oz,0.9999,100,,,,,,,,,,\n";

// The second shape: grams as the piece weighs, the currency in the price's heading, days first.
const char* kCatalogueSite =
    "Title,Year,Metal,Quantity,Weight (g),Buying price (EUR),Acquisition place,Storage location,Acquisition date,Note\n"
    "Krugerrand,1978,Gold,1,33.93,1850,Coin fair,Home safe,14/03/2021,\n"
    "Britannia,2022,Silver,10,31.21,28.5,Dealer,Home safe,02/05/2022,tube\n"
    "Round,,Rhodium,1,31.1,100,,,01/01/2020,\n";

// Takes a CSV text through the steps of an import: read the table, guess the preset from its
// headings, map the headings to fields and preview the rows against what is held. Nothing is added
// to a collection. preset_found receives the guessed preset's position in builtin_presets().
ImportPreview preview_of(const char* text, const RecordList& held = {}, size_t* preset_found = nullptr)
{
    const ImportTable table = read_import_csv(text);
    EXPECT_FALSE(table.error) << *table.error;
    const std::vector<ImportPreset> presets = builtin_presets();
    const size_t preset = likely_preset(table.headings, presets);
    if (preset_found)
        *preset_found = preset;
    return preview_import(table, map_headings(table.headings, presets[preset]), held, 1766000000);
}

// Dereferences the result of find, so the key must be present. text() below gives "(none)" for a
// missing key instead, which turns an absent field into a readable test failure.
double number(const JsonValue& record, const char* key) { return record.find(key)->as_double(); }
std::string text(const JsonValue& record, const char* key)
{
    const JsonValue* value = record.find(key);
    return value ? std::string(value->as_text()) : std::string("(none)");
}

TEST(TrackerImport, TheBullionTrackerShapeGivesGramsOfThePiecePricesPerPieceAndDollars)
{
    size_t preset = 0;
    const ImportPreview preview = preview_of(kBullionTracker, {}, &preset);
    EXPECT_EQ(builtin_presets()[preset].name, "Bullion tracker CSV");
    // The comment line and the headings are not rows. The row with the impossible date is one, so
    // that the preview can show what is wrong with it.
    ASSERT_EQ(preview.rows.size(), 4u);
    const JsonValue& eagle = preview.rows[0].record;
    EXPECT_TRUE(preview.rows[0].importable());
    EXPECT_EQ(preview.rows[0].line, 3u);  // the comment line counted
    EXPECT_EQ(text(eagle, "name"), "American Gold Eagle");
    EXPECT_EQ(text(eagle, "metal_type"), "Gold");
    EXPECT_EQ(eagle.find("quantity")->as_integer(), 2);
    // 31.1034768 / 0.9167 is about 33.93 g, the full weight of the coin including its alloy. The
    // file states the fine metal, while a holding stores the weight of the piece and its purity
    // separately.
    EXPECT_NEAR(number(eagle, "weight"), kOunce / 0.9167, 1e-9) << "fine ounces over the purity";
    EXPECT_DOUBLE_EQ(number(eagle, "purity"), 0.9167);
    EXPECT_DOUBLE_EQ(number(eagle, "purchase_price"), 2200.0) << "the line's 4,400 over 2 pieces";
    // Nothing in the file names a currency, so it has to come from the preset.
    EXPECT_EQ(text(eagle, "purchase_currency"), "USD");
    EXPECT_EQ(text(eagle, "purchase_date"), "2024-03-05");
    EXPECT_EQ(text(eagle, "grade"), "MS70");
    EXPECT_EQ(text(eagle, "grading_service"), "PCGS");
    EXPECT_EQ(text(eagle, "cert_number"), "41234567");
    // Filled columns without a field of their own are kept in the notes as heading and value, with
    // the file's own note last. The empty columns add no line, and the UUID is not carried over.
    EXPECT_EQ(text(eagle, "notes"), "Type: Coin\nYear: 2024\nPurchase Location: APMEX\nGift");
    // The location stays a name beside the record, because the place it refers to may not exist
    // yet; place_by_name settles that when the rows are imported.
    EXPECT_EQ(preview.rows[0].location, "Home safe");

    const JsonValue& bar = preview.rows[1].record;
    // 100 fine ounces over 0.999 is about 3113.46 g.
    EXPECT_NEAR(number(bar, "weight"), 100 * kOunce / 0.999, 1e-9);
    EXPECT_DOUBLE_EQ(number(bar, "purity"), 0.999) << "999 is parts per thousand";
    EXPECT_EQ(text(bar, "serial_number"), "C123456");
    // A fine weight without a purity is kept as pure metal.
    const JsonValue& maple = preview.rows[2].record;
    // The file says XPT, the currency-style code for platinum.
    EXPECT_EQ(text(maple, "metal_type"), "Platinum");
    EXPECT_NEAR(number(maple, "weight"), kOunce, 1e-9);
    EXPECT_DOUBLE_EQ(number(maple, "purity"), 1.0);
    // 3150 for the line over 3 pieces.
    EXPECT_DOUBLE_EQ(number(maple, "purchase_price"), 1050.0);
    // The date has the right shape, but February has no 30th day. The problem makes this row the
    // one of the four that cannot be imported.
    EXPECT_EQ(preview.rows[3].problems, (std::vector<std::string>{"not a day: '2024-02-30'"}));
    EXPECT_EQ(preview.importable, 3u);
}

TEST(TrackerImport, TheCatalogueShapeTakesItsCurrencyFromTheHeadingAndItsDaysFirst)
{
    size_t preset = 0;
    const ImportPreview preview = preview_of(kCatalogueSite, {}, &preset);
    EXPECT_EQ(builtin_presets()[preset].name, "Catalogue site CSV");
    ASSERT_EQ(preview.rows.size(), 3u);
    const JsonValue& krugerrand = preview.rows[0].record;
    // Taken from the heading "Buying price (EUR)"; the rows themselves hold bare numbers.
    EXPECT_EQ(text(krugerrand, "purchase_currency"), "EUR");
    // Here the weight is that of the whole piece, so it is kept as typed and not divided by the
    // purity.
    EXPECT_DOUBLE_EQ(number(krugerrand, "weight"), 33.93);
    EXPECT_DOUBLE_EQ(number(krugerrand, "purity"), 22.0 / 24) << "the usual purity of a Krugerrand: 22 carat";
    EXPECT_EQ(text(krugerrand, "purchase_date"), "2021-03-14");
    // On its own 02/05/2022 could be 5 February; read day first it is 2 May. The 14/03/2021 in the
    // same column can only be day first.
    EXPECT_EQ(text(preview.rows[1].record, "purchase_date"), "2022-05-02") << "the column is day-first";
    // This shape gives the price per piece, so 28.5 is not divided by the 10 pieces.
    EXPECT_DOUBLE_EQ(number(preview.rows[1].record, "purchase_price"), 28.5);
    EXPECT_EQ(text(preview.rows[1].record, "notes"), "Year: 2022\nAcquisition place: Dealer\ntube");
    // A row's problems are gathered together, in this order, instead of stopping at the first, so
    // the user sees what is wrong with it in one go.
    EXPECT_EQ(preview.rows[2].problems,
              (std::vector<std::string>{"unknown metal 'Rhodium'",
                                        "no purity: map a purity column, or say the weights are fine metal"}));
}

TEST(TrackerImport, UnitsAndDatesAsTrackersWriteThem)
{
    // The order matters only when the year does not come first: 05/03/2024 is 5 March or 3 May
    // depending on it, and no day at all while it is unknown. 45356 is a spreadsheet's day number
    // for 5 March 2024, whereas 2024 alone is refused as a bare year, and mixed separators are
    // refused too.
    const struct {
        const char* typed;
        DateOrder order;
        const char* day;  // "" when not a day
    } dates[] = {
        {"2024-03-05", DateOrder::Unknown, "2024-03-05"},   {"2024/3/5", DateOrder::Unknown, "2024-03-05"},
        {"05/03/2024", DateOrder::DayMonthYear, "2024-03-05"}, {"05/03/2024", DateOrder::MonthDayYear, "2024-05-03"},
        {"5.3.2024", DateOrder::DayMonthYear, "2024-03-05"}, {"05/03/2024", DateOrder::Unknown, ""},
        {"31/02/2024", DateOrder::DayMonthYear, ""},          {"2024-03-05 10:30:00", DateOrder::Unknown, "2024-03-05"},
        {"45356", DateOrder::Unknown, "2024-03-05"},          {"2024", DateOrder::Unknown, ""},
        {"5/3-2024", DateOrder::DayMonthYear, ""},            {"soon", DateOrder::Unknown, ""},
    };
    for (const auto& d : dates)
        EXPECT_EQ(import_date(d.typed, d.order).value_or(""), d.day) << d.typed;
    EXPECT_EQ(date_order_of({"2024-01-02", "2023-12-31"}), DateOrder::YearMonthDay);
    // One decisive cell settles the column: 13 cannot be a month, so the other cell is read day
    // first as well. Without such a cell, or with two that contradict each other, the order stays
    // unknown.
    EXPECT_EQ(date_order_of({"03/04/2024", "13/04/2024"}), DateOrder::DayMonthYear);
    EXPECT_EQ(date_order_of({"03/04/2024", "04/13/2024"}), DateOrder::MonthDayYear);
    EXPECT_EQ(date_order_of({"03/04/2024", "05/06/2024"}), DateOrder::Unknown);
    EXPECT_EQ(date_order_of({"13/04/2024", "04/13/2024"}), DateOrder::Unknown) << "both ways at once";

    // A plain "oz" is taken as a troy ounce, the usual unit for precious metals. An unknown unit
    // gives no value instead of a guess.
    const struct {
        const char* typed;
        std::optional<WeightUnit> unit;
    } units[] = {{"g", WeightUnit::Grams},     {"Grams", WeightUnit::Grams},       {"oz", WeightUnit::TroyOunces},
                 {"ozt", WeightUnit::TroyOunces}, {"Troy oz", WeightUnit::TroyOunces}, {"oz fine", WeightUnit::TroyOunces},
                 {"kg", WeightUnit::Kilograms}, {"lbs", WeightUnit::Pounds},        {"stone", std::nullopt}};
    for (const auto& u : units)
        EXPECT_EQ(weight_unit_named(u.typed), u.unit) << u.typed;

    // An ambiguous column is asked about; once the order is said, every day reads.
    const ImportTable table = read_import_csv("Name,Metal,Weight,Purity,Date\nA,Gold,1,1,03/04/2024\nB,au,2,1,05/06/2024\n");
    // Not const, because the same mapping is used again further down with the date order filled
    // in.
    ImportMapping mapping = map_headings(table.headings, builtin_presets().back());
    const ImportPreview asked = preview_import(table, mapping, {}, 0);
    EXPECT_TRUE(asked.dates_ambiguous);
    // Neither row can be imported while its day is open, even though the other columns are fine.
    EXPECT_EQ(asked.importable, 0u);
    // A preset's tracker writes its days one way: an undecided column is read so, and the preview says it.
    const ImportTable us = read_import_csv(
        "Date,Metal,Name,Qty,Weight(oz),Purity,Purchase Price\n03/05/2024,Gold,Eagle,1,1,0.9167,2000\n");
    // 03/05/2024 is just as undecided as the column above, but here the preset supplies the order.
    // That sets dates_assumed, so the row can be imported while the summary still tells the user
    // about the assumption.
    const ImportPreview assumed = preview_import(us, map_headings(us.headings, builtin_presets()[1]), {}, 0);
    EXPECT_TRUE(assumed.dates_assumed);
    EXPECT_EQ(text(assumed.rows[0].record, "purchase_date"), "2024-03-05");
    EXPECT_EQ(import_summary(assumed, first_choice(assumed)),
              "1 row: 1 to import. The dates could be either way and are read month first, as this tracker writes "
              "them: say otherwise under Dates.");

    // Stands for the user's answer. 03/04/2024 now reads as 3 April, and the preview no longer
    // asks.
    mapping.options.date_order = DateOrder::DayMonthYear;
    const ImportPreview said = preview_import(table, mapping, {}, 0);
    EXPECT_FALSE(said.dates_ambiguous);
    EXPECT_EQ(text(said.rows[0].record, "purchase_date"), "2024-04-03");
    EXPECT_EQ(text(said.rows[1].record, "metal_type"), "Gold");
}

TEST(TrackerImport, HeadingsOfOtherFilesAreMappedByTheirWordsAndAPresetIsKeptAndOfferedAgain)
{
    const std::vector<std::string> headings = {"Item Description", "Qty", "Wt (grams)", "Fineness", "Cost (GBP)",
                                               "Date Bought", "Cert #", "Vault", "Comments", "Colour"};
    // None of these headings is worded as in the two trackers above, so the fields must come from
    // the words inside them: "Wt (grams)" is the weight, "Fineness" the purity and "Vault" the
    // location. "Colour" matches no field and is left out.
    const ImportMapping mapping = map_headings(headings, builtin_presets().back());
    using F = ImportField;
    EXPECT_EQ(mapping.fields, (std::vector<ImportField>{F::Name, F::Quantity, F::Weight, F::Purity, F::Price,
                                                        F::PurchaseDate, F::CertNumber, F::Location, F::Notes,
                                                        F::LeaveOut}));
    // Read from the heading "Cost (GBP)".
    EXPECT_EQ(mapping.options.currency, "GBP");

    ImportMapping changed = mapping;
    // Position 9 is the "Colour" column. The changes cover both a field and two options, so the
    // round trip below shows that a kept preset holds each kind.
    changed.fields[9] = F::AddToNotes;
    changed.options.price_is_total = true;
    changed.options.date_order = DateOrder::MonthDayYear;
    const auto kept = preset_of_record("My dealer's sheet", preset_record(headings, changed));
    ASSERT_TRUE(kept);
    // The saved preset is applied to the same headings and must give back the user's mapping in
    // full, not the one guessed from the words.
    const ImportMapping again = map_headings(headings, *kept);
    EXPECT_EQ(again.fields, changed.fields);
    EXPECT_EQ(again.options, changed.options);
    // Position 0 is the kept preset, which now fits these headings better than the built-in one.
    EXPECT_EQ(likely_preset(headings, {*kept, builtin_presets().back()}), 0u);
}

TEST(TrackerImport, DuplicatesAreFoundRowsLeftOutAndTheImportIsUndoneToTheSameBytes)
{
    test::TempWorkDir dir;
    DataPaths paths;
    // Each holding matches an incoming row in a different way. The first shares just its
    // certificate number with the Eagle row, while name, date, pieces and price differ; the second
    // has no certificate but the same name, day, pieces and price as the bar.
    write_file(paths.filename, test::python_json_dump(R"([
 {"id": 1, "name": "Eagle", "metal_type": "Gold", "quantity": 1, "weight": 33.93, "purity": 0.9167,
  "purchase_price": 2100.0, "purchase_currency": "USD", "purchase_date": "2022-01-01", "notes": "",
  "date_added": "2022-01-01 10:00:00", "cert_number": "41234567"},
 {"id": 2, "name": "PAMP 100 oz Bar", "metal_type": "Silver", "quantity": 1, "weight": 3113.46, "purity": 0.999,
  "purchase_price": 2600.0, "purchase_currency": "USD", "purchase_date": "2023-11-20", "notes": "",
  "date_added": "2023-11-20 10:00:00"}])"));
    Collection collection(paths);
    collection.load();
    collection.save();
    // The locations file is included because the import also creates places, and the undo must
    // take those away too.
    const std::string before = read_file(paths.filename) + read_file(paths.locations_file);

    const ImportPreview preview = preview_of(kBullionTracker, collection.lists.bullion_items);
    // duplicate_of holds the position of the matching holding in the list passed in, and is empty
    // when there is none. Position 0 is therefore a real match.
    EXPECT_EQ(preview.rows[0].duplicate_of, 0u) << "the same certificate";
    EXPECT_EQ(preview.rows[1].duplicate_of, 1u) << "the same name, day, pieces and price";
    EXPECT_FALSE(preview.rows[2].duplicate_of);
    EXPECT_EQ(preview.duplicates, 2u);

    // The duplicates left out; the row with a problem cannot be chosen.
    std::vector<std::string> names;
    // There is one flag per row. The fourth is set, but its row has a problem and is dropped
    // regardless, which leaves the Platinum Maple. Ids are handed out from 3 to the rows taken, so
    // the file's third row gets 3 and leaves no gap.
    RecordList rows = rows_to_import(preview, {false, false, true, true}, 3, names);
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].find("id")->as_integer(), 3);
    EXPECT_EQ(rows[0].find("name")->as_text(), "Platinum Maple");

    // Emptied so that no location name from the first selection can remain beside the rows of the
    // second.
    names.clear();
    rows = rows_to_import(preview, {true, true, true, true}, 3, names);
    // Duplicates may be imported if the user chooses them; only the row with the bad date is
    // missing.
    ASSERT_EQ(rows.size(), 3u);
    // Must come before the rows are moved into the collection, because it matches them with their
    // location names and returns the places that have to be created. The Platinum Maple has no
    // location and adds none.
    RecordList made = place_by_name(rows, names, collection.lists.locations);
    EXPECT_EQ(made.size(), 2u);  // "Home safe" and "Bank box"
    // Rows and places go in as one change, which is why a single undo below removes both. The two
    // vectors are moved from, so they are not used after this.
    collection.add_items_and_locations(std::move(rows), std::move(made), "Import of 3 Items");
    collection.save();
    EXPECT_EQ(collection.lists.bullion_items.size(), 5u);
    EXPECT_EQ(collection.lists.locations.size(), 2u);
    ASSERT_TRUE(collection.undo());
    collection.save();
    // The undone import must leave no trace on disk, neither in the holdings nor in the places.
    EXPECT_EQ(read_file(paths.filename) + read_file(paths.locations_file), before);
}

// A workbook of the first shape, written by the workbook writer the exports
// use, reads as its CSV does: texts, numbers and the spreadsheet's day.
TEST(TrackerImport, AnXlsxWorkbookReadsAsItsCsvDoes)
{
    // The workbook is written under a relative name, so it lands in this folder and not where the
    // tests were started.
    test::TempWorkDir dir;
    Sheet sheet;
    sheet.name = "Holdings";
    sheet.headings = {"Date", "Metal", "Name", "Qty", "Weight(oz)", "Purity", "Purchase Price", "Cert #"};
    // The day is a number cell, as spreadsheets store dates, while the next row has its day as
    // text; the import has to read both. The ounces and the purity are number cells too.
    sheet.rows.push_back({SheetCell::of_number(Number::of_integer(45356)), SheetCell::of_text("Gold"),
                          SheetCell::of_text("American Gold Eagle"), SheetCell::of_number(Number::of_integer(2)),
                          SheetCell::of_number(Number::of_real(1.0)), SheetCell::of_number(Number::of_real(0.9167)),
                          SheetCell::of_number(Number::of_real(4400)), SheetCell::of_text("41234567")});
    // The ampersand and angle brackets have to be escaped in the sheet's XML and come back
    // unchanged. The empty purity and certificate cells check that later cells keep their columns.
    sheet.rows.push_back({SheetCell::of_text("2024-01-10"), SheetCell::of_text("Platinum"),
                          SheetCell::of_text("Platinum Maple & <Co>"), SheetCell::of_number(Number::of_integer(3)),
                          SheetCell::of_number(Number::of_integer(1)), SheetCell::of_text(""),
                          SheetCell::of_number(Number::of_real(3150)), SheetCell::of_text("")});
    // A value returned here would be an error, so false means the workbook was written.
    ASSERT_FALSE(write_workbook({sheet}, "holdings.xlsx"));
    const ImportTable table = read_import_xlsx("holdings.xlsx");
    ASSERT_FALSE(table.error) << *table.error;
    EXPECT_EQ(table.headings, sheet.headings);
    ASSERT_EQ(table.row_count(), 2u);
    EXPECT_EQ(table.rows[0].line, 2u);
    EXPECT_EQ(table.cell(1, 2), "Platinum Maple & <Co>");
    const std::vector<ImportPreset> presets = builtin_presets();
    // Fewer than half the tracker's columns: not guessed, chosen as the user would.
    EXPECT_EQ(presets[likely_preset(table.headings, presets)].name, "Other");
    // The preset is picked by position since the guess above did not find it. The results below
    // show it reading fine ounces and a price for the whole line: 4400 / 2 = 2200.
    const ImportPreview preview = preview_import(table, map_headings(table.headings, presets[1]), {}, 0);
    // front() is evaluated only when the check fails, and then there is a problem to print.
    ASSERT_TRUE(preview.rows[0].importable()) << preview.rows[0].problems.front();
    EXPECT_EQ(text(preview.rows[0].record, "purchase_date"), "2024-03-05");
    EXPECT_NEAR(number(preview.rows[0].record, "weight"), kOunce / 0.9167, 1e-9);
    EXPECT_DOUBLE_EQ(number(preview.rows[0].record, "purchase_price"), 2200.0);
    EXPECT_EQ(text(preview.rows[1].record, "purchase_date"), "2024-01-10");
}

// A package that is not a workbook, or one that declares what a workbook
// never needs, is refused with the reason and reads nothing.
TEST(TrackerImport, AHostileOrBrokenWorkbookIsRefused)
{
    test::TempWorkDir dir;
    // Writes a ZIP file with the given parts, so that a test can build packages a workbook writer
    // would not produce.
    const auto package = [](const char* path, std::vector<std::pair<const char*, std::string>> parts) {
        int code = 0;
        zip_t* archive = zip_open(path, ZIP_CREATE | ZIP_TRUNCATE, &code);
        ASSERT_NE(archive, nullptr);
        // Bound by reference on purpose: libzip does not copy the buffer given to
        // zip_source_buffer and reads it as late as zip_close, so the text must be the one in
        // parts, which lives until the lambda returns. A copy made inside the loop would be gone
        // by then.
        for (auto& [name, text] : parts) {
            zip_source_t* source = zip_source_buffer(archive, text.data(), text.size(), 0);
            ASSERT_GE(zip_file_add(archive, name, source, ZIP_FL_OVERWRITE), 0);
        }
        // The file is written here; until this call the additions are only queued.
        ASSERT_EQ(zip_close(archive), 0);
    };
    // The entity b stands for eight times a, or 80 characters. That is small, so the refusal must
    // come from the document type being declared at all and not from the size of the expanded
    // text.
    const std::string laugh = "<?xml version=\"1.0\"?><!DOCTYPE sst [<!ENTITY a \"aaaaaaaaaa\">"
                              "<!ENTITY b \"&a;&a;&a;&a;&a;&a;&a;&a;\">]><sst><si><t>&b;</t></si></sst>";
    // A hundred nested elements that are never closed. The expected message is about the depth, so
    // the reader has to stop at its limit before it reaches the broken end of the text.
    std::string deep = "<worksheet>";
    for (int i = 0; i < 100; ++i)
        deep += "<x>";
    package("laughs.xlsx", {{"xl/sharedStrings.xml", laugh}, {"xl/worksheets/sheet1.xml", "<worksheet/>"}});
    package("deep.xlsx", {{"xl/worksheets/sheet1.xml", deep}});
    package("empty.xlsx", {{"xl/worksheets/sheet1.xml", "<worksheet><sheetData/></worksheet>"}});
    // A text file that merely carries the extension; the content decides, not the name.
    write_file("text.xlsx", "Name,Metal\n");
    const struct {
        const char* path;
        const char* says;
    } cases[] = {
        {"laughs.xlsx", "declares a document type"},
        {"deep.xlsx", "nests deeper than"},
        {"empty.xlsx", "no heading row"},
        {"text.xlsx", "not an XLSX workbook"},
        {"missing.xlsx", "not an XLSX workbook"},
    };
    for (const auto& c : cases) {
        const ImportTable table = read_import_xlsx(c.path);
        ASSERT_TRUE(table.error) << c.path;
        EXPECT_NE(table.error->find(c.says), std::string::npos) << c.path << ": " << *table.error;
        // A refused workbook must not hand over the rows it had read so far, or a caller might
        // import part of it.
        EXPECT_TRUE(table.rows.empty());
    }
}

}  // namespace
}  // namespace velmora
