// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include "catalogue/grading.h"
#include "collection/collection.h"
#include "present/grading_lines.h"
#include "present/history_table.h"
#include "present/item_details.h"
#include "present/metal_summary.h"
#include "prices/valuation.h"
#include "reports/csv_import.h"
#include "reports/workbook.h"
#include "records/daily_archive.h"
#include "json/json_reader.h"
#include "records/sale_record.h"
#include "support/temp_work_dir.h"

namespace velmora {
namespace {

using test::read_file;
using test::write_file;

// Follows a coin's grading facts from the typed fields to the places that store or show them: the
// grade number, the field checks, the certificate link, the saved files, the valuation, the
// tables, the tooltip, the spreadsheet and the CSV import. Most tests hand records built in memory
// to plain functions; the one that edits and saves a Collection works on files in a temporary
// directory. There the order matters: check_grading judges the fields, apply_grading writes them
// with that result into a copy of the record, and edit_item puts the copy into the list.
// record_with builds the small records the link test needs.
JsonValue record_with(const char* service, const char* grade, const char* cert)
{
    JsonValue record = JsonValue::object();
    record.set("grading_service", JsonValue::text(service));
    record.set("grade", JsonValue::text(grade));
    record.set("cert_number", JsonValue::text(cert));
    return record;
}

TEST(Grading, GradeNumbersOnTheSheldonScale)
{
    const struct {
        const char* grade;
        // Empty when the text holds no grade on the scale, which the cases write as {}.
        std::optional<int> number;
    } cases[] = {
        {"MS-70", 70}, {"ms70", 70}, {"PF-69 Ultra Cameo", 69}, {"PR 68 DCAM", 68}, {"AU-58", 58}, {"VF-20", 20},
        {"F-12", 12},  {"G-4", 4},   {"PO-1", 1},               {"MS-71", {}},      {"MS-0", {}},  {"MS-700", {}},
        {"Gem BU", {}}, {"70", {}},  {"", {}},                  {"XF45+", 45},
    };
    // The number must follow a letter prefix, so "70" alone gives nothing, and it must lie from 1
    // to 70, so 0 and 71 give nothing. "MS-700" is not cut down to 70, while words or a plus sign
    // after the number are ignored.
    for (const auto& c : cases)
        EXPECT_EQ(grade_number(c.grade), c.number) << c.grade;
}

TEST(Grading, ChecksNameTheirField)
{
    // A fixed day keeps the cases stable: 2027-01-01 is refused as later than this, and 2026-02-30
    // because no such day exists.
    const std::string today = "2026-12-16";
    const struct {
        GradingFields fields;
        const char* error;  // "" when accepted
        // Marks input that is accepted but still raises a question: "My Club" with the grade
        // "Nice" gives no error, yet is not taken silently.
        bool question;
    } cases[] = {
        {{"PCGS", "MS-70", "12345678", "", "", ""}, "", false},
        {{"NGC", "MS-69", "1234567-001", "450", "USD", "2026-01-02"}, "", false},
        {{"PCGS", "MS-70", "1234 5678", "", "", ""}, "Certificate Number may hold only letters, digits and dashes", false},
        {{"PCGS", "MS-70", "12/34", "", "", ""}, "Certificate Number may hold only letters, digits and dashes", false},
        {{"PCGS", "MS-70", "12?x=1", "", "", ""}, "Certificate Number may hold only letters, digits and dashes", false},
        {{"", "", "", "-5", "USD", "2026-01-02"}, "Market Value must be a number from 0 to 1000000000000", false},
        {{"", "", "", "nan", "USD", "2026-01-02"}, "Market Value must be a number from 0 to 1000000000000", false},
        {{"", "", "", "1e308", "USD", "2026-01-02"}, "Market Value must be a number from 0 to 1000000000000", false},
        {{"", "", "", "1000000000000", "USD", "2026-01-02"}, "", false},
        {{"", "", "", "450", "", "2026-01-02"}, "Market Value needs its currency", false},
        {{"", "", "", "450", "USD", "2026-02-30"}, "Valued On must be a date written YYYY-MM-DD, not after today", false},
        {{"", "", "", "450", "USD", "2027-01-01"}, "Valued On must be a date written YYYY-MM-DD, not after today", false},
        {{"", "", "", "", "", "2026-01-02"}, "Valued On needs a Market Value", false},
        {{"", "", "", "450", "USD", ""}, "", false},  // valued today
        {{"My Club", "Nice", "", "", "", ""}, "", true},
    };
    for (const auto& c : cases) {
        const GradingCheck check = check_grading(c.fields, today);
        // ok has to be true exactly when the expected error is empty, which the first character
        // tells. The upper limit itself is allowed: 1000000000000 passes and 1e308 does not.
        EXPECT_EQ(check.ok, *c.error == '\0') << c.fields.cert_number << c.fields.value;
        EXPECT_EQ(check.error, c.error);
        EXPECT_EQ(check.question.has_value(), c.question) << c.fields.grade;
    }
}

TEST(Grading, VerifyLinksCarryTheCertificateOnly)
{
    EXPECT_EQ(verify_url(record_with("PCGS", "MS-70", "12345678")), "https://www.pcgs.com/cert/12345678");
    // The service is matched without regard to case, and an empty grade does not prevent a PCGS
    // link.
    EXPECT_EQ(verify_url(record_with("pcgs", "", "A1-2")), "https://www.pcgs.com/cert/A1-2");
    // An NGC link carries the grade number after the certificate, here 69 out of "PF-69 Ultra
    // Cameo". "Genuine" yields no number, so that part of the path is left out below.
    EXPECT_EQ(verify_url(record_with("NGC", "PF-69 Ultra Cameo", "1234567-001")),
              "https://www.ngccoin.com/certlookup/1234567-001/69/");
    EXPECT_EQ(verify_url(record_with("NGC", "Genuine", "1234567-001")), "https://www.ngccoin.com/certlookup/1234567-001/");
    // A number typed past the checks (a hand-edited file) is encoded, never a path or a query.
    EXPECT_EQ(verify_url(record_with("PCGS", "", "12/34?x=1 &y")), "https://www.pcgs.com/cert/12%2F34%3Fx%3D1%20%26y");
    // For these services the link must not contain the certificate number. The ASSERT guards the
    // dereferences that follow it.
    for (const char* service : {"ANACS", "ICG", "CGC"}) {
        const auto url = verify_url(record_with(service, "MS-65", "999"));
        ASSERT_TRUE(url) << service;
        EXPECT_EQ(url->find("999"), std::string::npos) << *url;
        EXPECT_TRUE(url->starts_with("https://")) << *url;
    }
    // No link is made for a service that is not known, nor for a known one when the certificate is
    // empty.
    EXPECT_FALSE(verify_url(record_with("My Club", "MS-65", "999")));
    EXPECT_FALSE(verify_url(record_with("PCGS", "MS-65", "")));
}

// Neither record has a grading key, so any found after saving came through apply_grading. Eagle
// sits at index 0 and Morgan at index 1, which the calls below rely on.
constexpr const char* kGraded = R"([
  {"id": 1, "name": "Eagle", "metal_type": "Gold", "quantity": 3, "weight": 33.93, "purity": 0.9167,
   "purchase_price": 3000.0, "purchase_currency": "USD", "purchase_date": "2024-01-15",
   "date_added": "2024-01-15 10:00:00"},
  {"id": 2, "name": "Morgan", "metal_type": "Collectible", "quantity": 2, "weight": 26.73, "purity": 0.9,
   "purchase_price": 120.0, "purchase_currency": "USD", "purchase_date": "2024-02-20",
   "date_added": "2024-02-20 10:00:00"}])";

// The keys come after the others, only when set, and every change that
// rewrites a record keeps them; python3 reads the file as the oracle.
TEST(Grading, KeysWrittenEditedRemovedAndKeptByEveryChange)
{
    // Made before anything is written, because the files are opened by relative names, in the
    // Python script too.
    test::TempWorkDir dir;
    const DataPaths paths;
    write_file(paths.filename, kGraded);
    Collection collection(paths);
    collection.load();

    // A copy, so the stored record changes only through edit_item and the change can be undone.
    JsonValue edited = collection.lists.bullion_items[1];
    const GradingFields fields{"PCGS", "MS-64", "41234567", "450", "USD", "2026-01-02"};
    apply_grading(edited, fields, check_grading(fields, "2026-12-16"));
    ASSERT_TRUE(collection.edit_item(1, edited));
    ASSERT_TRUE(collection.duplicate_item(1, 1766000000));
    // After the duplicate there are three records; removing Eagle leaves Morgan and its copy at
    // indexes 0 and 1, with ids 1 and 2.
    ASSERT_TRUE(collection.delete_item(0));  // the others renumbered
    SaleInput sale;
    sale.ok = true;
    sale.quantity = 1;
    sale.sale_date = "2026-12-01";
    sale.sale_price = Number::of_real(500);
    sale.sale_currency = "USD";
    // Sells one of the two Morgans at index 0. The holding stays in the list with the rest, and
    // the sale keeps its own copy of the item, which the script checks as well.
    ASSERT_TRUE(collection.record_sale(0, sale, 1766000000));
    collection.save();

    // The six keys must be the last ones, in this order, in both holdings and in the item inside
    // the sale. The value typed as "450" must come back as a float, not as text or an integer.
    const std::string script = R"PY(
import json, sys
items = json.load(open("bullion_collection.json"))
sales = json.load(open("sales.json"))
keys = ["grading_service", "grade", "cert_number", "numismatic_value", "numismatic_currency", "valued_on"]
for item in items + [sales[0]["item"]]:
    assert list(item)[-6:] == keys, list(item)
    assert [item[k] for k in keys] == ["PCGS", "MS-64", "41234567", 450.0, "USD", "2026-01-02"], item
    assert isinstance(item["numismatic_value"], float)
assert [item["id"] for item in items] == [1, 2], items
print("ok")
)PY";
    // A failed assert ends the script before it prints, so "ok" appears only when all of them
    // held.
    EXPECT_EQ(test::run_python(script, ""), "ok\n");

    // Removed when emptied; the sale undone, the record as it was.
    JsonValue cleared = collection.lists.bullion_items[1];
    // Applying empty fields removes the keys instead of storing empty ones.
    apply_grading(cleared, GradingFields{}, check_grading(GradingFields{}, "2026-12-16"));
    ASSERT_TRUE(collection.edit_item(1, cleared));
    collection.save();
    // Equal first and last positions mean the key does not occur twice: of the two holdings, at
    // most one still has it.
    EXPECT_EQ(read_file(paths.filename).find("grading_service"), read_file(paths.filename).rfind("grading_service"));
    // Changes are undone newest first: this call brings back the cleared keys, the next one takes
    // back the sale.
    ASSERT_TRUE(collection.undo());
    ASSERT_TRUE(collection.undo());
    collection.save();
    EXPECT_EQ(collection.lists.sales.size(), 0u);
    for (const JsonValue& item : collection.lists.bullion_items)
        EXPECT_EQ(grading_of(item).cert_number, "41234567");
}

// A collectible worth 300 EUR a piece, two pieces, in every display currency.
TEST(Grading, CollectibleValuedAtItsMarketValueInEveryCurrency)
{
    const RecordList items = test::parse_list(R"([
      {"id": 1, "name": "Morgan", "metal_type": "Collectible", "quantity": 2, "weight": 26.73, "purity": 0.9,
       "purchase_price": 100.0, "purchase_currency": "USD", "numismatic_value": 300.0,
       "numismatic_currency": "EUR", "valued_on": "2026-01-02"},
      {"id": 2, "name": "Token", "metal_type": "Collectible", "quantity": 1, "weight": 5, "purity": 0.5,
       "purchase_price": 10.0, "purchase_currency": "USD"}])");
    const ExchangeRates rates{{"USD", 1.0}, {"NZD", 1.7}, {"AUD", 1.5}, {"EUR", 0.8}, {"GBP", 0.75}};
    // Left without prices on purpose: a collectible's value must not depend on a metal price.
    const MetalPrices prices;
    for (const auto& [code, per_dollar] : rates) {
        const ItemValuation graded = value_item(items[0], prices, code, rates);
        // Rates are units per US dollar, so the euro amount is divided by its own rate before it
        // is multiplied by the target's: 2 x 300 / 0.8 is 750 dollars, or 1275 at the NZD rate of
        // 1.7. The cost is already in dollars, 200 x 1.7 = 340.
        EXPECT_NEAR(graded.value, 2 * 300.0 / 0.8 * per_dollar, 1e-9) << code;
        EXPECT_NEAR(graded.cost, 200.0 * per_dollar, 1e-9) << code;
        // Without a market value a collectible is still worth what it cost.
        EXPECT_NEAR(value_item(items[1], prices, code, rates).value, 10.0 * per_dollar, 1e-9) << code;
    }
}

TEST(Grading, HistoryTablesItemDetailsAndTooltipShowTheMarketValue)
{
    // The two coins differ only in name and grading keys, so a difference between their rows comes
    // from the grading.
    const RecordList items = test::parse_list(R"([
      {"id": 1, "name": "Eagle MS-70", "metal_type": "Gold", "quantity": 1, "weight": 33.93, "purity": 0.9167,
       "purchase_price": 3000.0, "purchase_currency": "USD", "purchase_date": "2024-01-15",
       "date_added": "2024-01-15 10:00:00", "grading_service": "PCGS", "grade": "MS-70",
       "cert_number": "41234567", "numismatic_value": 5000.0, "numismatic_currency": "USD",
       "valued_on": "2021-03-02"},
      {"id": 2, "name": "Plain Eagle", "metal_type": "Gold", "quantity": 1, "weight": 33.93, "purity": 0.9167,
       "purchase_price": 3000.0, "purchase_currency": "USD", "purchase_date": "2024-01-15",
       "date_added": "2024-01-15 10:00:00"}])");
    const RecordList no_sales;
    const DailyArchive archive = empty_archive();
    const MetalPrices live;
    const std::string currency = "NZD", rates_date, today = "2026-12-15";
    const ExchangeRates rates{{"USD", 1.0}, {"NZD", 2.0}};
    const HistoryInputs in{items, no_sales, archive, live, currency, rates, rates_date, MoneyFormat("$"), today};
    const std::vector<HistoryRow> rows = history_table(in);
    ASSERT_GE(rows.size(), 3u);
    // The market value is shown in the display currency: 5000 USD at 2.0 NZD per dollar is 10000.
    EXPECT_EQ(rows[0].cells[7], "$10000.00 ⚠ valued 2021-03-02");  // over three years old
    EXPECT_EQ(rows[1].cells[7], "—");
    EXPECT_EQ(rows.back().cells[7], "$10000.00");  // the collection's total counts what has one
    const TableContents metals = metal_summary(in, history_figures(in), {100, 100, 100, 100, 100});
    ASSERT_EQ(metals.columns.back(), "Market value");
    EXPECT_EQ(metals.rows.front().cells.back(), "$10000.00");

    const std::string details = item_details_text(items[0], live, currency, rates, MoneyFormat("$"));
    EXPECT_NE(details.find("Grading: PCGS MS-70, certificate 41234567\n"), std::string::npos) << details;
    // Unlike the tables, the details keep the currency the value was entered in, so the amount
    // stays 5000.
    EXPECT_NE(details.find("Market Value: USD5000.00 each, ⚠ valued 2021-03-02\n"), std::string::npos) << details;
    EXPECT_EQ(item_details_text(items[1], live, currency, rates, MoneyFormat("$")).find("Grading"), std::string::npos);
    // Seen from 2022-01-01 the valuation is ten months old, so the warning sign is absent.
    EXPECT_EQ(grading_tooltip(items[0], MoneyFormat::readable("NZD"), "2022-01-01"),
              "🏅 PCGS MS-70, certificate 41234567\nMarket value: US$5,000.00 each, valued 2021-03-02");
    // Masking hides the amount alone; the certificate and the valuation date stay readable.
    EXPECT_EQ(grading_tooltip(items[0], MoneyFormat("$").masked(), "2022-01-01"),
              "🏅 PCGS MS-70, certificate 41234567\nMarket value: ••••• each, valued 2021-03-02");
    EXPECT_EQ(grading_tooltip(items[1], MoneyFormat("$"), today), "");
}

// The spreadsheet and the CSV import carry the keys as columns at the end,
// only when some holding has them.
TEST(Grading, SpreadsheetAndCsvColumnsAtTheEnd)
{
    RecordList items = test::parse_list(R"([
      {"id": 1, "name": "Plain", "metal_type": "Gold", "quantity": 1, "weight": 31.1, "purity": 0.999,
       "purchase_price": 100.0, "date_added": "2024-01-15 10:00:00"}])");
    const MetalPrices prices;
    const ExchangeRates rates{{"USD", 1.0}};
    const std::string currency = "USD", symbol = "$";
    const WorkbookContents plain = workbook_contents({items, prices, currency, rates, symbol}, 1766000000);
    ASSERT_FALSE(plain.sheets.empty());
    EXPECT_EQ(plain.sheets[0].headings.back(), "Image");
    // Only two of the six keys are set, yet all six columns must appear, so the headings do not
    // depend on which keys a holding has.
    items[0].set("grading_service", JsonValue::text("NGC"));
    items[0].set("numismatic_value", JsonValue::real(250.0));
    const WorkbookContents graded = workbook_contents({items, prices, currency, rates, symbol}, 1766000000);
    const auto& headings = graded.sheets[0].headings;
    // Must hold before the last six headings are taken, or the iterator arithmetic could run off
    // the front.
    ASSERT_EQ(headings.size(), plain.sheets[0].headings.size() + 6);
    EXPECT_EQ(std::vector<std::string>(headings.end() - 6, headings.end()),
              (std::vector<std::string>{"Grading Service", "Grade", "Cert Number", "Numismatic Value",
                                        "Numismatic Currency", "Valued On"}));
    const auto& row = graded.sheets[0].rows[0];
    EXPECT_EQ(row[row.size() - 6].text, "NGC");
    // Third from the end is Numismatic Value, which has to be a number cell so that the
    // spreadsheet can calculate with it.
    EXPECT_TRUE(row[row.size() - 3].is_number);

    const CsvImport imported = convert_csv_items(
        "Name,Type,Weight,Purity,Purchase Price,Grading Service,Grade,Cert Number,Numismatic Value,Numismatic "
        "Currency,Valued On\nEagle,Gold,33.93,0.9167,3000,PCGS,MS-70,41234567,5000,USD,2026-01-02\n"
        "Plain,Gold,31.1,0.999,100,,,,,,\n",
        1, "NZD", 1766000000);
    ASSERT_TRUE(imported.ok) << imported.error;
    EXPECT_EQ(grading_of(imported.records[0]).cert_number, "41234567");
    EXPECT_EQ(imported.records[0].find("numismatic_value")->as_double(), 5000.0);
    // Empty cells leave the keys out of the record altogether, so an ungraded coin stays as it
    // would be without those columns.
    EXPECT_FALSE(imported.records[1].contains("grading_service"));
    const CsvImport refused = convert_csv_items("Name,Numismatic Value\nEagle,lots\n", 1, "NZD", 1766000000);
    EXPECT_FALSE(refused.ok);
    EXPECT_EQ(refused.error, "line 2, column Numismatic Value: 'lots' is not a market value");
}

}  // namespace
}  // namespace velmora
