// SPDX-License-Identifier: GPL-3.0-or-later
// The figures per metal, the exchange rates every figure uses, the dealer
// fee on a holding's record, and the settings file.
#include <gtest/gtest.h>

#include "ledger/holding_cost.h"
#include "ledger/rate_basis.h"
#include "present/history_table.h"
#include "present/metal_summary.h"
#include "records/collection_ops.h"
#include "records/invoice_files.h"
#include "records/item_record.h"
#include "json/json_writer.h"
#include "records/sale_record.h"
#include "records/settings_file.h"
#include "support/daily_closes.h"
#include "support/temp_work_dir.h"

namespace velmora {
namespace {

// Worked by hand in US dollars. Gold: two ounces bought 2025-01-02 for 1,900
// each plus a 100 fee, against a 2,000 close (melt 4,000, paid 3,900); one
// ounce sold in 2025 at a loss of 20, one in 2026 at a gain of 50. Silver:
// ten ounces for 300 against a 25 close. Copper: ten pounds for 5 each, no
// close in the archive, so at the live 4 a pound. Buy-back 95, 90 and 100 %.
TEST(MetalSummary, FiguresPerMetalByHand)
{
    const RecordList items = test::parse_list(R"([
      {"id": 1, "name": "Eagles", "metal_type": "Gold", "quantity": 2, "weight": 31.1035, "purity": 1,
       "purchase_price": 1900.0, "purchase_currency": "USD", "purchase_date": "2025-01-02", "purchase_fee": 100.0},
      {"id": 2, "name": "Bar", "metal_type": "Silver", "weight": 311.035, "purity": 1, "purchase_price": 300.0,
       "purchase_currency": "USD", "purchase_date": "2026-01-05"},
      {"id": 3, "name": "Rounds", "metal_type": "Copper", "quantity": 10, "weight": 453.592, "purity": 1,
       "purchase_price": 5.0, "purchase_currency": "USD", "purchase_date": "2026-02-01"}])");
    auto sale = [](const char* date, double price) {
        return R"({"sale_id": 1, "sale_date": ")" + std::string(date) + R"(", "quantity": 1, "sale_price": )" +
               std::to_string(price) + R"(, "sale_currency": "USD", "sale_fee": 0.0, "notes": "",
               "date_recorded": "2026-12-01 10:00:00", "item": {"id": 9, "name": "Maple", "metal_type": "Gold",
               "quantity": 1, "weight": 31.1035, "purity": 1, "purchase_price": 2000.0, "purchase_currency": "USD",
               "purchase_date": "2025-01-02"}})";
    };
    const RecordList sales = test::parse_list("[" + sale("2025-06-01", 1980) + "," + sale("2026-03-01", 2050) + "]");
    const DailyArchive archive = test::archive_of({{"GC=F", {{"2025-01-02", 2000.0}, {"2026-12-14", 2600.0}}},
                                                   {"SI=F", {{"2026-01-05", 25.0}, {"2026-12-14", 30.0}}}});
    MetalPrices live;
    live.prices.fill(Number::of_real(1.0));
    live.prices[4] = Number::of_real(4.0);
    const ExchangeRates rates{{"USD", 1.0}};
    const std::string usd = "USD", symbol = "$", today = "2026-12-15", kept;
    const HistoryInputs in{items, sales, archive, live, usd, rates, kept, symbol, today};
    const HistoryFigures figures = history_figures(in);
    const TableContents table = metal_summary(in, figures, {95, 90, 100, 100, 100});
    // The summary line adds what the sales made: -20 + 50, and the total gain 1,290 + 30.
    const std::string summary = collection_summary(history_table(in, figures), figures, in.money);
    EXPECT_TRUE(summary.starts_with("Collection total: cost $4250.00 | value now $5540.00 | gain/loss $+1290.00 | "))
        << summary;
    EXPECT_TRUE(summary.ends_with(" | realised $+30.00 | total gain $+1320.00")) << summary;
    // It names the day of the close it values at.
    const std::string dated = collection_summary(history_table(in, figures), figures, in.money, archive.newest_day());
    EXPECT_NE(dated.find(" | value now at the 2026-12-14 close $5540.00 | "), std::string::npos) << dated;

    const std::vector<std::vector<std::string>> expected = {
        {"Gold", "2.000 oz", "$3900.00", "$1950.00/oz", "$2052.63/oz", "$-100.00 (-2.5%)", "$5200.00",
         "$4940.00 (95%)", "$+1300.00", "$+50.00", "$+30.00"},
        {"Silver", "10.000 oz", "$300.00", "$30.00/oz", "$33.33/oz", "$50.00 (+20.0%)", "$300.00", "$270.00 (90%)",
         "$+0.00", "$+0.00", "$+0.00"},
        {"Copper", "10.000 lb", "$50.00", "$5.00/lb", "$5.00/lb", "—", "$40.00", "$40.00 (100%)", "$-10.00",
         "$+0.00", "$+0.00"},
        {"All metals", "", "$4250.00", "", "", "$-50.00", "$5540.00", "$5250.00", "$+1290.00", "$+50.00", "$+30.00"},
    };
    ASSERT_EQ(table.rows.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        std::vector<std::string> cells = expected[i];
        cells.push_back("—");  // no market value given
        EXPECT_EQ(table.rows[i].cells, cells) << i;
    }
    EXPECT_EQ(table.rows[2].tones[8], -1);  // copper's unrealised loss in red
    EXPECT_EQ(table.rows[0].tones[10], 1);
    EXPECT_EQ(table.tips.size(), table.columns.size());
}

// Two ounces bought on days of different NZD rates: the group's premium
// percentage is of the melt value in the money its amount is in. By hand:
// USD 2,200 at 1.6 = NZD 3,520 against a melt of NZD 3,200; USD 1,000 at 2.0 =
// NZD 2,000 against NZD 4,000. Premium NZD 320 - 2,000 = -1,680 of a melt of
// NZD 7,200: -23.3 % (in US dollars it would read -20.0 %).
TEST(MetalSummary, TheGroupPremiumIsAPercentageOfTheMeltInTheDisplayCurrency)
{
    const RecordList items = test::parse_list(R"([
      {"id": 1, "name": "A", "metal_type": "Gold", "weight": 31.1035, "purity": 1, "purchase_price": 2200.0,
       "purchase_currency": "USD", "purchase_date": "2024-01-02"},
      {"id": 2, "name": "B", "metal_type": "Gold", "weight": 31.1035, "purity": 1, "purchase_price": 1000.0,
       "purchase_currency": "USD", "purchase_date": "2025-01-02"}])");
    const DailyArchive archive =
        test::archive_of({{"GC=F", {{"2024-01-02", 2000.0}, {"2025-01-02", 2000.0}, {"2026-12-14", 2000.0}}},
                          {"NZD=X", {{"2024-01-02", 1.6}, {"2025-01-02", 2.0}, {"2026-12-14", 2.0}}}});
    MetalPrices live;
    live.prices.fill(Number::of_real(1.0));
    const ExchangeRates rates{{"USD", 1.0}, {"NZD", 2.0}};
    const RecordList no_sales;
    const std::string nzd = "NZD", symbol = "$", today = "2026-12-15", kept = "2026-12-14";
    const HistoryInputs in{items, no_sales, archive, live, nzd, rates, kept, symbol, today};
    const TableContents table = metal_summary(in, history_figures(in), {100, 100, 100, 100, 100});
    ASSERT_FALSE(table.rows.empty());
    EXPECT_EQ(table.rows[0].cells[5], "$-1680.00 (-23.3%)");
    const std::vector<HistoryRow> rows = history_table(in);
    ASSERT_GE(rows.size(), 3u);
    EXPECT_EQ(rows[2].cells[0], "Gold total");
    EXPECT_EQ(rows[2].cells[5], "-23.3%");
    EXPECT_EQ(rows[0].cells[5], "+10.0%");  // a holding's own premium is the same in any currency
}

TEST(HoldingCost, ARateFromMoreThanAWeekBeforeItsDayIsMarkedWithItsDay)
{
    const DailyArchive archive = test::archive_of({{"NZD=X", {{"2025-01-02", 1.6}, {"2025-03-01", 1.8}}}});
    const ExchangeRates today{{"USD", 1.0}, {"NZD", 2.0}};
    const struct {
        const char* day;
        bool marked;
    } cases[] = {{"2025-01-02", false}, {"2025-01-09", false}, {"2025-01-10", true}, {"2025-02-28", true}};
    for (const auto& c : cases) {
        const DatedAmount cost = in_display_on(100.0, "USD", c.day, archive, "NZD", today);
        EXPECT_DOUBLE_EQ(cost.amount, 160.0) << c.day;  // still the last rate before the day
        EXPECT_EQ(cost.estimated, c.marked) << c.day;
        EXPECT_EQ(cost.rate_from, c.marked ? "2025-01-02" : "") << c.day;
    }
}

TEST(RateBasis, TheNewerOfTheKeptRatesAndTheArchivesNewestDay)
{
    const DailyArchive archive = test::archive_of({{"NZD=X", {{"2026-12-01", 1.7}, {"2026-12-10", 1.72}}},
                                                   {"EUR=X", {{"2026-12-09", 0.93}}}});
    const RateBasis built_in = kept_rates(std::nullopt);
    EXPECT_TRUE(built_in.built_in());
    EXPECT_EQ(built_in.rates, default_exchange_rates());

    const struct {
        const char* kept_date;
        const char* used_date;
        double nzd;
    } cases[] = {
        {"2026-12-14", "2026-12-14", 1.8},  // fetched after the archive's last day
        {"2026-12-10", "2026-12-10", 1.72},  // the same day: the archive's, so its chart and table agree
        {"2026-11-01", "2026-12-10", 1.72},
    };
    for (const auto& c : cases) {
        const RateBasis kept = kept_rates(SavedRates{c.kept_date, {{"USD", 1.0}, {"NZD", 1.8}, {"EUR", 0.9}}, {}});
        const RateBasis used = newer_rates(kept, archive);
        EXPECT_EQ(used.date, c.used_date) << c.kept_date;
        EXPECT_DOUBLE_EQ(used.rates.at("NZD"), c.nzd) << c.kept_date;
        // A currency the archive keeps no rate of keeps the basis's.
        EXPECT_DOUBLE_EQ(used.rates.at("GBP"), default_exchange_rates().at("GBP")) << c.kept_date;
    }
    EXPECT_DOUBLE_EQ(newer_rates(built_in, archive).rates.at("EUR"), 0.93);
    EXPECT_EQ(newer_rates(built_in, empty_archive()).date, "");
}

TEST(SettingsFile, RatesAndBuyBackAreKeptWithUnknownKeys)
{
    test::TempWorkDir dir;
    test::write_file("settings.json", R"({"theme_hint": "Dark", "buy_back_percent": {"Gold": 97.5}})");
    SettingsLoad load = load_settings("settings.json");
    ASSERT_FALSE(load.error.has_value());
    EXPECT_DOUBLE_EQ(load.settings.buy_back_percent("Gold"), 97.5);
    EXPECT_DOUBLE_EQ(load.settings.buy_back_percent("Silver"), 100.0);
    EXPECT_FALSE(load.settings.saved_rates().has_value());
    EXPECT_FALSE(load.settings.readable_amounts());
    load.settings.set_saved_rates({"2026-12-15", {{"NZD", 1.71}, {"USD", 1.0}}, {}});
    load.settings.set_buy_back_percent("Silver", 90);
    load.settings.set_readable_amounts(true);
    ASSERT_TRUE(save_settings("settings.json", load.settings).ok);
    EXPECT_EQ(test::read_file("settings.json"),
              test::python_json_dump(R"({"theme_hint": "Dark", "buy_back_percent": {"Gold": 97.5, "Silver": 90.0},
                "exchange_rates": {"date": "2026-12-15", "rates": {"NZD": 1.71, "USD": 1.0}},
                "readable_amounts": true})"));
    const SettingsLoad again = load_settings("settings.json");
    EXPECT_TRUE(again.settings.readable_amounts());
    ASSERT_TRUE(again.settings.saved_rates().has_value());
    EXPECT_EQ(again.settings.saved_rates()->date, "2026-12-15");
    EXPECT_DOUBLE_EQ(again.settings.saved_rates()->rates.at("NZD"), 1.71);

    for (const char* broken : {"{\"exchange_rates\": ", "[1, 2]"}) {
        test::write_file("settings.json", broken);
        const SettingsLoad failed = load_settings("settings.json");
        EXPECT_TRUE(failed.error.has_value()) << broken;
        EXPECT_DOUBLE_EQ(failed.settings.buy_back_percent("Gold"), 100.0);
    }
}

// Every path that rewrites a holding keeps its dealer fee where it is.
TEST(PurchaseFee, StoredAfterTheOtherKeysRemovedAtZeroAndKeptByEveryRewrite)
{
    JsonValue record = new_item_record(1, {"Kiwi", "Gold", "NZD", "2024-01-15", ""},
                                       parse_item_numbers({"1", "31.1", "0.9999", "2500"}), 1700000000);
    record.set("invoice", JsonValue::text("invoices/invoice_1_x.pdf"));
    set_purchase_fee(record, parse_fee("12.5").value);
    ASSERT_EQ(record.members().back().key.str(), "purchase_fee");
    EXPECT_DOUBLE_EQ(purchase_fee_of(record), 12.5);
    const std::string with_fee = write_json(record);

    // Edit in place, reorder, duplicate: the fee stays where it was.
    apply_item_edits(record, {"Kiwi II", "Gold", "NZD", "2024-01-15", "n"}, parse_item_numbers({"2", "31.1", "1", "2400"}));
    EXPECT_EQ(record.members().back().key.str(), "purchase_fee");
    RecordList items{record};
    renumber_items(items);
    EXPECT_EQ(items[0].members().back().key.str(), "purchase_fee");
    const JsonValue copy = duplicate_record(items[0], 2, 1700000000);
    EXPECT_DOUBLE_EQ(purchase_fee_of(copy), 12.5);
    EXPECT_EQ(copy.members().back().key.str(), "purchase_fee");

    // Typed as 31 it is stored as 31.0; zero or empty takes the key away.
    set_purchase_fee(record, parse_fee("31").value);
    EXPECT_TRUE(record.find("purchase_fee")->is_real());
    for (const char* none : {"0", "", "  "}) {
        JsonValue edited = record;
        set_purchase_fee(edited, parse_fee(none).value);
        EXPECT_FALSE(edited.contains("purchase_fee")) << none;
    }
    EXPECT_FALSE(parse_fee("-3").ok);
    EXPECT_FALSE(parse_fee("inf").ok);
    EXPECT_NE(with_fee.find("\"purchase_fee\": 12.5"), std::string::npos);
}

TEST(Attachments, AFileASaleKeepsIsNeitherSettledAwayNorCleanedUp)
{
    test::TempWorkDir dir;
    DataPaths paths;
    ASSERT_FALSE(create_data_folders(paths).has_value());
    test::write_file("invoices/invoice_1_a.pdf", "kept");
    test::write_file("invoices/invoice_2_b.pdf", "orphan");
    DataLists lists;
    lists.sales = test::parse_list(R"([{"sale_id": 1, "quantity": 1, "sale_date": "2026-12-01",
      "item": {"id": 1, "name": "A", "invoice": "invoices/invoice_1_a.pdf"}}])");
    const JsonValue deleted = test::parse_list(R"([{"id": 1, "name": "A", "invoice": "invoices/invoice_1_a.pdf"}])")[0];
    delete_attachment_files(deleted, paths, &lists);
    EXPECT_TRUE(std::filesystem::exists("invoices/invoice_1_a.pdf"));
    EXPECT_EQ(remove_orphaned_invoices({}, paths.invoices_dir, lists.sales), 1);
    EXPECT_TRUE(std::filesystem::exists("invoices/invoice_1_a.pdf"));
    EXPECT_FALSE(std::filesystem::exists("invoices/invoice_2_b.pdf"));
    delete_attachment_files(deleted, paths, nullptr);
    EXPECT_FALSE(std::filesystem::exists("invoices/invoice_1_a.pdf"));
}

}  // namespace
}  // namespace velmora
