// SPDX-License-Identifier: GPL-3.0-or-later
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QMenuBar>
#include <QTabWidget>
#include <QTimer>
#include <QTreeView>

#include <filesystem>

#include "gui/app_fixture.h"
#include "records/collection_ops.h"
#include "views/portfolio_model.h"
#include "views/portfolio_tab.h"

namespace velmora::test {
namespace {

namespace fs = std::filesystem;

const char* kSmallCollection = R"([
  {"id": 1, "name": "Gold Maple", "metal_type": "Gold", "quantity": 1, "weight": 31.1, "purity": 0.9999,
   "purchase_price": 2500.0, "purchase_currency": "NZD", "date_added": "2024-01-15 10:30:00"},
  {"id": 2, "name": "Old Coin", "metal_type": "Collectible", "quantity": 1, "weight": 31.0, "purity": 1,
   "purchase_price": 100, "purchase_currency": "USD"}
])";

QString label_text(const QMainWindow& root, const char* name)
{
    auto* label = root.findChild<QLabel*>(QString::fromLatin1(name));
    return label ? label->text() : QStringLiteral("<missing %1>").arg(QString::fromLatin1(name));
}

// What start-up printed, without the price workers' lines, which depend on
// when the first fetch ends.
std::string startup_lines(const std::string& printed)
{
    std::string kept;
    size_t start = 0;
    while (start < printed.size()) {
        const size_t end = printed.find('\n', start);
        const std::string line = printed.substr(start, end == std::string::npos ? std::string::npos : end - start + 1);
        if (line.rfind("Error getting prices: ", 0) != 0)
            kept += line;
        start = end == std::string::npos ? printed.size() : end + 1;
    }
    return kept;
}

QString cell(const QTreeView* tree, int row, int column)
{
    return tree->model()->index(row, column).data().toString();
}

using PortfolioWindow = AppFixture;

TEST_F(PortfolioWindow, FirstStartInAnEmptyFolder)
{
    start();
    for (const char* folder : {"invoices", "backups", "item_images"})
        EXPECT_TRUE(fs::is_directory(folder)) << folder;
    EXPECT_FALSE(fs::exists("bullion_collection.json"));
    EXPECT_TRUE(fs::is_empty("backups"));

    EXPECT_EQ(root->size(), QSize(1400, 950));
    EXPECT_TRUE(root->windowTitle().startsWith(QStringLiteral("🏦 Velmora")));
    auto* tabs = find<QTabWidget>("notebook");
    ASSERT_EQ(tabs->count(), 5);
    EXPECT_EQ(tabs->currentIndex(), 0);
    const QStringList labels = {QStringLiteral("📊 Portfolio"), QStringLiteral("📈 Charts"),
                                QStringLiteral("📅 History"), QStringLiteral("🗃️ Database"),
                                QStringLiteral("⚙️ Settings")};
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(tabs->tabText(i), labels[i]);

    EXPECT_EQ(label_text(*root, "prices_label"), QStringLiteral("Loading prices..."));
    EXPECT_EQ(label_text(*root, "total_gain_label"), QStringLiteral("Total Gain/Loss: $+0.00"));
    EXPECT_EQ(find<QLabel>("total_gain_label")->palette().color(QPalette::WindowText), QColor(QStringLiteral("green")));
    EXPECT_EQ(label_text(*root, "item_count_label"), QStringLiteral("Total Items: 0 | Total Quantity: 0"));
    EXPECT_EQ(label_text(*root, "status_line"), QStringLiteral("Refreshing live prices..."));
    app->refresh_display();
    EXPECT_EQ(label_text(*root, "status_line"), QStringLiteral("Total Value: $0.00 | Total Gain/Loss: $+0.00 | Items: 0"));

    QStringList menu_texts;
    for (QAction* menu : root->menuBar()->actions()) {
        for (QAction* entry : menu->menu()->actions())
            menu_texts << menu->text() + QStringLiteral(" > ") + (entry->isSeparator() ? QStringLiteral("---") : entry->text());
    }
    EXPECT_EQ(menu_texts, (QStringList{QStringLiteral("File > Add Item"), QStringLiteral("File > 📥 Import from Another Tracker..."),
                           QStringLiteral("File > Export Data"),
                                       QStringLiteral("File > 🔐 Export Encrypted Backup..."),
                                       QStringLiteral("File > 🔐 Restore Encrypted Backup..."), QStringLiteral("File > ---"),
                                       QStringLiteral("File > Exit"), QStringLiteral("Edit > Undo"), QStringLiteral("Edit > Redo"), QStringLiteral("View > Portfolio Summary"), QStringLiteral("View > Refresh Prices"),
                                       QStringLiteral("View > 🙈 Discreet Mode"),
                                       QStringLiteral("Invoices > Manage Invoices"),
                                       QStringLiteral("Invoices > Clean Up Invoices"),
                                       QStringLiteral("Tools > 💰 Record Sale..."),
                                       QStringLiteral("Tools > ✏️ Edit Sale..."), QStringLiteral("Tools > ❌ Delete Sale"),
                                       QStringLiteral("Tools > 💰 Sell by Product..."),
                                       QStringLiteral("Tools > 📦 Move Pieces..."), QStringLiteral("Tools > 📦 Locations..."),
                                       QStringLiteral("Tools > Search Websites"),
                                       QStringLiteral("Tools > Generate Sample Data"), QStringLiteral("Help > About")}));
    for (QAction* menu : root->menuBar()->actions())
        EXPECT_FALSE(menu->menu()->isTearOffEnabled());
}

// A laptop screen of 1400 × 950 at a scale factor of 2 is 700 × 475 to the
// window: it fits, the table shows five rows, and the status line stays.
TEST_F(PortfolioWindow, TheWindowFitsAScaleOfTwoOnAnOrdinaryLaptopScreen)
{
    write_file("bullion_collection.json", R"([{"id": 1, "name": "Roo", "metal_type": "Silver", "quantity": 1,
        "weight": 31.1, "purity": 0.999, "purchase_price": 40.0, "date_added": "2024-01-15 10:00:00"}])");
    start();
    root->show();
    QApplication::processEvents();
    const QSize least = root->minimumSizeHint();
    EXPECT_LE(least.height(), 475) << "asks " << least.height() << " of 475";
    EXPECT_LE(least.width(), 700) << "asks " << least.width() << " of 700";
    root->resize(700, 475);
    QApplication::processEvents();
    auto* tree = find<QTreeView>("tree");
    const int row = tree->sizeHintForRow(0);
    ASSERT_GT(row, 0);
    EXPECT_GE(tree->viewport()->height(), 5 * row) << "five rows in view";
    auto* status = find<QLabel>("status_line");
    EXPECT_TRUE(status->isVisible());
    const QPoint bottom = status->mapTo(root.get(), QPoint(0, status->height()));
    EXPECT_LE(bottom.y(), root->height());
}

TEST_F(PortfolioWindow, TableHeadingsAndWidths)
{
    start();
    auto* tree = find<QTreeView>("tree");
    const char* headings[] = {"ID", "Type", "Item Name", "Qty", "Weight (g)", "Purity", "Purchase $",
                              "Current $", "Gain/Loss", "Invoice", "Image", "Date Added"};
    const int widths[] = {50, 80, 200, 60, 80, 80, 100, 100, 100, 80, 80, 100};
    for (int column = 0; column < 12; ++column) {
        EXPECT_EQ(tree->model()->headerData(column, Qt::Horizontal).toString(), QString::fromUtf8(headings[column]));
        EXPECT_EQ(tree->columnWidth(column), widths[column]);
    }
}

TEST_F(PortfolioWindow, ShowsCollectionAndFollowsTheCurrency)
{
    write_file("bullion_collection.json", kSmallCollection);
    start();
    auto* tree = find<QTreeView>("tree");
    ASSERT_EQ(tree->model()->rowCount(), 2);
    EXPECT_EQ(cell(tree, 0, 7), QStringLiteral("$3216.82"));
    EXPECT_EQ(cell(tree, 1, 6), QStringLiteral("$165.00"));
    EXPECT_EQ(label_text(*root, "stats_label"), QStringLiteral("Items: 2 | Qty: 2"));
    EXPECT_EQ(label_text(*root, "total_gain_label"), QStringLiteral("Total Gain/Loss: $+716.82"));

    tree->selectionModel()->select(tree->model()->index(0, 0),
                                   QItemSelectionModel::Select | QItemSelectionModel::Rows);
    auto* currency = find<QComboBox>("currency_var");
    currency->setCurrentIndex(currency->findText(QStringLiteral("USD")));
    Q_EMIT currency->activated(currency->currentIndex());

    EXPECT_EQ(app->display().currency, "USD");
    EXPECT_EQ(label_text(*root, "status_line"), QStringLiteral("Currency changed to USD"));
    EXPECT_EQ(label_text(*root, "prices_label"), QStringLiteral("Loading prices..."));
    EXPECT_EQ(cell(tree, 0, 6), QStringLiteral("$1515.15"));  // 2500 NZD in USD
    EXPECT_EQ(cell(tree, 0, 7), QStringLiteral("$1949.59"));  // the same gold at the USD price
    EXPECT_EQ(cell(tree, 1, 8), QStringLiteral("$+0.00"));
    EXPECT_EQ(tree->model()->headerData(6, Qt::Horizontal).toString(), QStringLiteral("Purchase $"));
    // The refresh keeps the user's place.
    ASSERT_EQ(tree->selectionModel()->selectedRows().size(), 1);
    EXPECT_EQ(tree->selectionModel()->selectedRows()[0].row(), 0);
}

TEST_F(PortfolioWindow, BrokenCollectionFileIsReportedAndKeptInTheBackup)
{
    const std::string broken = "[{\"id\": 1, \"name\": ";
    write_file("bullion_collection.json", broken);
    write_file("custom_items.json", "[{\"name\": \"Mine\", \"metal_type\": \"Gold\", \"weight\": 1.0, \"purity\": 1.0}]");

    ::testing::internal::CaptureStdout();
    start();
    const std::string printed = startup_lines(::testing::internal::GetCapturedStdout());

    EXPECT_EQ(printed.rfind("Error loading collection: ", 0), 0u) << printed;
    EXPECT_EQ(std::count(printed.begin(), printed.end(), '\n'), 1) << printed;
    EXPECT_EQ(find<QTreeView>("tree")->model()->rowCount(), 0);
    EXPECT_EQ(app->collection().lists.custom_items.size(), 1u);

    bool backup_found = false;
    for (const auto& entry : fs::directory_iterator("backups")) {
        if (entry.path().string().ends_with("_bullion_collection.json")) {
            backup_found = true;
            EXPECT_EQ(read_file(entry.path()), broken);
        }
    }
    EXPECT_TRUE(backup_found);

    // Left as it is until the holdings change; then kept beside the data first.
    ASSERT_TRUE(app->save_all_data());
    EXPECT_EQ(read_file("bullion_collection.json"), broken);
    app->collection().add_items(sample_items(1, std::time(nullptr)), "Sample Data");
    EXPECT_EQ(read_file("bullion_collection.json"), write_record_list(app->collection().lists.bullion_items));
    EXPECT_TRUE(last_box().startsWith(QStringLiteral("File Kept / bullion_collection.json could not be read"))) << last_box().toStdString();
    int kept = 0;
    for (const auto& entry : fs::directory_iterator("."))
        if (entry.path().filename().string().starts_with("bullion_collection.json.unreadable-") && read_file(entry.path()) == broken)
            ++kept;
    EXPECT_EQ(kept, 1);
}

TEST_F(PortfolioWindow, DamagedRecordNeitherCrashesNorIsLost)
{
    const std::string damaged =
        "[\n  {\n    \"id\": 1,\n    \"name\": \"No Weight\",\n    \"metal_type\": \"Gold\",\n    \"purity\": 0.9,\n"
        "    \"purchase_price\": 10\n  },\n  \"stray text\"\n]";
    write_file("bullion_collection.json", damaged);
    start();
    auto* tree = find<QTreeView>("tree");
    ASSERT_EQ(tree->model()->rowCount(), 2);
    app->refresh_display();
    EXPECT_TRUE(cell(tree, 0, 2).startsWith(QStringLiteral("⚠️")));
    EXPECT_FALSE(tree->model()->index(0, 2).data(Qt::ToolTipRole).toString().isEmpty());
    EXPECT_TRUE(label_text(*root, "status_line").endsWith(QStringLiteral("2 incomplete records marked ⚠️, valued at 0")));

    ASSERT_TRUE(app->save_all_data());
    EXPECT_EQ(read_file("bullion_collection.json"), damaged);
}

TEST_F(PortfolioWindow, FailedSaveShowsTheErrorBoxAndKeepsTheLists)
{
    write_file("bullion_collection.json", kSmallCollection);
    start();
    fs::create_directory("price_history.json");
    app->collection().lists.price_history.push_back(JsonValue::object());

    EXPECT_FALSE(app->save_all_data());
    ASSERT_EQ(prompts.shown.size(), 1u);
    EXPECT_EQ(prompts.shown[0].kind, QStringLiteral("error"));
    EXPECT_EQ(prompts.shown[0].title, QStringLiteral("Error"));
    EXPECT_TRUE(prompts.shown[0].text.startsWith(QStringLiteral("Could not save data: ")));
    EXPECT_TRUE(prompts.shown[0].text.contains(QStringLiteral("price_history.json")));
    EXPECT_EQ(app->collection().lists.price_history.size(), 1u);
    EXPECT_EQ(app->collection().lists.bullion_items.size(), 2u);
}

TEST_F(PortfolioWindow, BackupFailureIsPrintedAndStartUpGoesOn)
{
    write_file("bullion_collection.json", "[]");
    write_file("backups", "a file, not a folder");
    ::testing::internal::CaptureStdout();
    start();
    const std::string printed = startup_lines(::testing::internal::GetCapturedStdout());
    EXPECT_EQ(printed.rfind("Backup failed: ", 0), 0u) << printed;
    EXPECT_EQ(std::count(printed.begin(), printed.end(), '\n'), 1) << printed;
    EXPECT_EQ(read_file("backups"), "a file, not a folder");
    EXPECT_NE(root->findChild<QTreeView*>(QStringLiteral("tree")), nullptr);
    // Started from the desktop, the user reads it in a box once the window is up.
    ASSERT_TRUE(wait_until([&] { return !prompts.shown.empty(); }));
    EXPECT_EQ(prompts.shown[0].kind, QStringLiteral("error"));
    EXPECT_EQ(prompts.shown[0].text.toStdString(), printed.substr(0, printed.size() - 1));
}

TEST_F(PortfolioWindow, ResultsAfterTheApplicationObjectIsGoneAreDropped)
{
    start();
    app->prices().refresh_prices();
    QThread::msleep(100);  // the workers' failures are posted by now
    app.reset();           // the window stays, as the feed and its timer go
    ::testing::internal::CaptureStdout();
    const bool idle = wait_until([] { return false; }, 300);
    ::testing::internal::GetCapturedStdout();
    EXPECT_FALSE(idle);
    EXPECT_FALSE(fs::exists("price_history.json"));
    EXPECT_EQ(root->findChild<QObject*>(QStringLiteral("price_feed")), nullptr);
}

TEST_F(PortfolioWindow, ExitEndsTheEventLoopWithoutSaving)
{
    start();
    root->show();
    auto* exit = root->findChild<QAction*>(QStringLiteral("exit_action"));
    ASSERT_NE(exit, nullptr);
    QTimer::singleShot(0, root.get(), [exit] { exit->trigger(); });
    EXPECT_EQ(QApplication::exec(), 0);
    EXPECT_FALSE(fs::exists("bullion_collection.json"));
}

}  // namespace
}  // namespace velmora::test
