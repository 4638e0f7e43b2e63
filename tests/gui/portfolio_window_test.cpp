// SPDX-License-Identifier: GPL-3.0-or-later
#include <QApplication>
#include <QAbstractAxis>
#include <QChart>
#include <QChartView>
#include <QComboBox>
#include <QLegend>
#include <QLabel>
#include <QMenuBar>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QTabWidget>
#include <QTimer>
#include <QTreeView>

#include <filesystem>

#include "gui/app_fixture.h"
#include "views/short_chart.h"
#include "files/local_time.h"
#include "records/archive_file.h"
#include "support/daily_closes.h"
#include "records/collection_ops.h"
#include "views/portfolio_model.h"
#include "views/portfolio_tab.h"

namespace velmora::test {
namespace {

namespace fs = std::filesystem;

// Starts the application through the fixture and checks what the main window shows, prints and
// leaves on disk. Tests that need data write the JSON files first, since the window shows what
// start() loads; after it they reach the window through root, the application object through app,
// and the boxes shown through prompts. Widgets are looked up by object name, so renaming one in
// the program breaks these tests. Paths are relative to the working directory, and pending layout
// or background work is let through with processEvents or wait_until before it is checked.
const char* kSmallCollection = R"([
  {"id": 1, "name": "Gold Maple", "metal_type": "Gold", "quantity": 1, "weight": 31.1, "purity": 0.9999,
   "purchase_price": 2500.0, "purchase_currency": "NZD", "date_added": "2024-01-15 10:30:00"},
  {"id": 2, "name": "Old Coin", "metal_type": "Collectible", "quantity": 1, "weight": 31.0, "purity": 1,
   "purchase_price": 100, "purchase_currency": "USD"}
])";

// A label that isn't found gives a text such as "<missing stats_label>", so the comparison fails
// with the name in its message instead of the test crashing on a null pointer.
QString label_text(const QMainWindow& root, const char* name)
{
    auto* label = root.findChild<QLabel*>(QString::fromLatin1(name));
    return label ? label->text() : QStringLiteral("<missing %1>").arg(QString::fromLatin1(name));
}

// What start-up printed, without the price workers' lines, which depend on
// when the first fetch ends.
std::string startup_lines(const std::string& printed)
{
    // Goes through the text line by line and keeps each line's own newline, so callers can count
    // lines by counting '\n'. For "Error getting prices: x\nBackup failed: y\n" the result is
    // "Backup failed: y\n".
    std::string kept;
    size_t start = 0;
    while (start < printed.size()) {
        const size_t end = printed.find('\n', start);
        // The + 1 takes the newline along. A last line without one runs to the end of the text and
        // is kept as it is.
        const std::string line = printed.substr(start, end == std::string::npos ? std::string::npos : end - start + 1);
        // rfind with position 0 can match at the very start alone, so this is a "starts with"
        // test; the same words later in a line don't drop it.
        if (line.rfind("Error getting prices: ", 0) != 0)
            kept += line;
        start = end == std::string::npos ? printed.size() : end + 1;
    }
    return kept;
}

// Reads the text as the model displays it, currency sign and rounding included. Row and column are
// model positions from 0, so column 6 is "Purchase $" and 7 is "Current $".
QString cell(const QTreeView* tree, int row, int column)
{
    return tree->model()->index(row, column).data().toString();
}

using PortfolioWindow = AppFixture;

TEST_F(PortfolioWindow, FirstStartInAnEmptyFolder)
{
    // Nothing is written before the start, so what is found below was made by start-up itself: the
    // folders, but neither a collection file nor a backup.
    start();
    for (const char* folder : {"invoices", "backups", "item_images"})
        EXPECT_TRUE(fs::is_directory(folder)) << folder;
    EXPECT_FALSE(fs::exists("bullion_collection.json"));
    EXPECT_TRUE(fs::is_empty("backups"));

    EXPECT_EQ(root->size(), QSize(1400, 950));
    EXPECT_TRUE(root->windowTitle().startsWith(QStringLiteral("🏦 Velmora")));
    auto* tabs = find<QTabWidget>("notebook");
    // Fatal on purpose: the loop below reads five tab texts and five labels by index.
    ASSERT_EQ(tabs->count(), 5);
    EXPECT_EQ(tabs->currentIndex(), 0);
    const QStringList labels = {QStringLiteral("📊 Portfolio"), QStringLiteral("📈 Charts"),
                                QStringLiteral("📅 History"), QStringLiteral("🗃️ Database"),
                                QStringLiteral("⚙️ Settings")};
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(tabs->tabText(i), labels[i]);

    EXPECT_EQ(label_text(*root, "prices_label"), QStringLiteral("Loading prices..."));
    EXPECT_EQ(label_text(*root, "total_gain_label"), QStringLiteral("Total Gain/Loss: $+0.00"));
    // A gain of exactly zero counts as a gain: it carries the plus sign and the green colour.
    EXPECT_EQ(find<QLabel>("total_gain_label")->palette().color(QPalette::WindowText), QColor(QStringLiteral("green")));
    EXPECT_EQ(label_text(*root, "item_count_label"), QStringLiteral("Total Items: 0 | Total Quantity: 0"));
    // Has to be read before refresh_display(), which replaces this text with the totals.
    EXPECT_EQ(label_text(*root, "status_line"), QStringLiteral("Refreshing live prices..."));
    app->refresh_display();
    EXPECT_EQ(label_text(*root, "status_line"), QStringLiteral("Total Value: $0.00 | Total Gain/Loss: $+0.00 | Items: 0"));

    // Flattens the menu bar into "Menu > Entry" strings, so one comparison covers the entries,
    // their order and the separators. A new menu entry needs its line in the list below, at its
    // place.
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
// Also run on a 1000 x 700 screen and on a 1400 x 950 one at a scale of two
// (tests/CMakeLists.txt): the window asks at most 90 % of the screen, and at
// its least size the table keeps five rows, the totals their amounts and
// the status line its place.
TEST_F(PortfolioWindow, TheWindowAsksAtMostNinetyPercentOfItsScreen)
{
    // One holding bought 300 days ago, inside the 400 days of closes written below, so the History
    // tab has prices from before the purchase up to yesterday.
    write_file("bullion_collection.json", R"([{"id": 1, "name": "🥇 Roo", "metal_type": "Silver", "quantity": 1,
        "weight": 31.1, "purity": 0.999, "purchase_price": 40.0, "purchase_date": ")" +
                                              add_days(local_today(), -300) + R"(", "date_added": "2024-01-15 10:00:00"}])");
    std::vector<AnsweredDay> silver, dollar;
    // Dates are compared as text, which works because year, month and day stand in that order with
    // leading zeros. The loop ends before today, whose price comes from price_history.json
    // instead.
    for (std::string day = add_days(local_today(), -400); day < local_today(); day = add_days(day, 1)) {
        // size() is read before the new day goes in, so the closes run 30, 31 and so on up to 49
        // and then start at 30 again, which gives the chart a range to label.
        silver.emplace_back(day, 30.0 + static_cast<double>(silver.size() % 20));
        dollar.emplace_back(day, 1.6);
    }
    write_file("price_history.json", "[{\"timestamp\": \"" + local_today() + " 09:00:00\", \"gold_price\": 3000.0, "
               "\"silver_price\": 40.0, \"currency\": \"NZD\"}]");
    // Without the archive the charts would have nothing to draw and the checks on them would fail
    // far from the cause, so a failed write ends the test here.
    ASSERT_TRUE(save_daily_archive("daily_prices.json", archive_of({{"SI=F", silver}, {"NZD=X", dollar}})).ok);
    start();
    root->show();
    QApplication::processEvents();
    const QSize screen = root->screen()->availableGeometry().size();
    EXPECT_LE(root->height(), screen.height()) << "opens within the screen";
    EXPECT_LE(root->width(), screen.width());
    const QSize least = root->minimumSizeHint();
    // Whole-number arithmetic rounds the limit down: a height of 475 allows 427, a width of 700
    // allows 630.
    EXPECT_LE(least.height(), screen.height() * 9 / 10) << "asks " << least.height() << " of " << screen.height();
    EXPECT_LE(least.width(), screen.width() * 9 / 10) << "asks " << least.width() << " of " << screen.width();

    // Shrinks the window to the least size it asks for; the events must run before any height is
    // read, or the old layout would be measured.
    root->resize(least);
    QApplication::processEvents();
    auto* tree = find<QTreeView>("tree");
    const int row = tree->sizeHintForRow(0);
    // sizeHintForRow gives -1 when there is no such row, and five times that would let the next
    // check pass whatever the height.
    ASSERT_GT(row, 0);
    EXPECT_GE(tree->viewport()->height(), 5 * row) << "five rows in view";
    for (const char* name : {"total_purchase_label", "total_current_label", "total_gain_label", "gold_total_label",
                             "silver_total_label"}) {
        auto* total = find<QLabel>(name);
        // A label that wraps needs more height the narrower it gets, so its height is compared
        // with what its present width calls for. Labels that don't wrap report -1 here and pass;
        // the width check below covers them.
        EXPECT_GE(total->height(), total->heightForWidth(total->width())) << name << " shows its amount";
        EXPECT_GE(total->width(), total->minimumSizeHint().width()) << name;
    }
    auto* status = find<QLabel>("status_line");
    EXPECT_TRUE(status->isVisible());
    // The label's lower right corner in the window's coordinates. A status line pushed out of the
    // window would still count as visible, so its position is checked as well.
    const QPoint bottom = status->mapTo(root.get(), QPoint(status->width(), status->height()));
    EXPECT_LE(bottom.y(), root->height());
    EXPECT_LE(bottom.x(), root->width());

    // The charts keep their axes' labels whole, in the least window and in a full screen.
    auto* notebook = find<QTabWidget>("notebook");
    // The least size comes first and the screen size second, so the same charts must also recover
    // after having been squeezed.
    for (const QSize size : {least, screen}) {
        root->resize(size);
        for (QWidget* page : {notebook->widget(1), notebook->widget(2)}) {
            notebook->setCurrentWidget(page);
            // Looked up again on each poll, because the canvas may not be there yet on the first.
            // Two axes are the sign that the chart has been drawn.
            QChartView* canvas = nullptr;
            // The History tab draws once its figures are worked out.
            ASSERT_TRUE(wait_until([&] {
                canvas = page->findChild<QChartView*>(QStringLiteral("canvas"));
                return canvas && canvas->chart()->axes().size() == 2;
            })) << page->objectName().toStdString();
            // Lets the layout settle at the new size; truncation and legend position are results
            // of that layout.
            QApplication::processEvents();
            const QList<QAbstractAxis*> axes = canvas->chart()->axes();
            for (const QAbstractAxis* axis : axes)
                EXPECT_FALSE(axis->labelsTruncated())
                    << page->objectName().toStdString() << " at " << size.width() << "x" << size.height()
                    << ", chart " << canvas->height() << " high";
            // Short, the legend goes beside the plot; with room again, back above it.
            EXPECT_EQ(canvas->chart()->legend()->alignment(),
                      canvas->height() < kShortChartHeight ? Qt::AlignRight : Qt::AlignTop);
        }
        // Settings wraps its rows of buttons and fields rather than run past the right edge.
        notebook->setCurrentIndex(4);
        // Settings is laid out for the current window size here, before its scroll range is read.
        QApplication::processEvents();
        auto* settings = notebook->widget(4)->findChild<QScrollArea*>();
        ASSERT_NE(settings, nullptr);
        // A maximum of 0 means there is nothing to scroll sideways: the content is no wider than
        // the visible area.
        EXPECT_EQ(settings->horizontalScrollBar()->maximum(), 0) << "Settings at " << size.width() << "x" << size.height();
    }
}

TEST_F(PortfolioWindow, TableHeadingsAndWidths)
{
    start();
    auto* tree = find<QTreeView>("tree");
    const char* headings[] = {"ID", "Type", "Item Name", "Qty", "Weight (g)", "Purity", "Purchase $",
                              "Current $", "Gain/Loss", "Invoice", "Image", "Date Added"};
    // Paired with the headings by position. A new column needs an entry in both arrays and a
    // higher bound in the loop.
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
    // Worked out before any live price has arrived: 31.1 g at 0.9999 is 0.99979 troy ounces, which
    // at 1950 USD is 1949.59 USD, and at 1.65 NZD to the dollar 3216.82 NZD.
    EXPECT_EQ(cell(tree, 0, 7), QStringLiteral("$3216.82"));
    // The coin was bought for 100 USD and is shown in NZD: 100 × 1.65 = 165.00.
    EXPECT_EQ(cell(tree, 1, 6), QStringLiteral("$165.00"));
    EXPECT_EQ(label_text(*root, "stats_label"), QStringLiteral("Items: 2 | Qty: 2"));
    // All of the gain comes from the gold, 3216.82 - 2500.00 = 716.82. The collectible is valued
    // at its purchase price and adds nothing.
    EXPECT_EQ(label_text(*root, "total_gain_label"), QStringLiteral("Total Gain/Loss: $+716.82"));

    // Selected before the currency changes, so the end of the test can tell whether the refresh
    // kept the selection.
    tree->selectionModel()->select(tree->model()->index(0, 0),
                                   QItemSelectionModel::Select | QItemSelectionModel::Rows);
    auto* currency = find<QComboBox>("currency_var");
    currency->setCurrentIndex(currency->findText(QStringLiteral("USD")));
    // Qt emits activated only when the user picks an entry, not on setCurrentIndex, so the test
    // sends it itself. Without this line the program would not be told of the choice.
    Q_EMIT currency->activated(currency->currentIndex());

    EXPECT_EQ(app->display().currency, "USD");
    EXPECT_EQ(label_text(*root, "status_line"), QStringLiteral("Currency changed to USD"));
    EXPECT_EQ(label_text(*root, "prices_label"), QStringLiteral("Loading prices..."));
    EXPECT_EQ(cell(tree, 0, 6), QStringLiteral("$1515.15"));  // 2500 NZD in USD
    EXPECT_EQ(cell(tree, 0, 7), QStringLiteral("$1949.59"));  // the same gold at the USD price
    EXPECT_EQ(cell(tree, 1, 8), QStringLiteral("$+0.00"));
    // The heading carries a bare "$" for both currencies, so it must stay the same after the
    // switch.
    EXPECT_EQ(tree->model()->headerData(6, Qt::Horizontal).toString(), QStringLiteral("Purchase $"));
    // The refresh keeps the user's place.
    ASSERT_EQ(tree->selectionModel()->selectedRows().size(), 1);
    EXPECT_EQ(tree->selectionModel()->selectedRows()[0].row(), 0);
}

TEST_F(PortfolioWindow, BrokenCollectionFileIsReportedAndKeptInTheBackup)
{
    // Cut off in the middle of a record, so it cannot be parsed. The other file is valid, to show
    // that one broken file doesn't keep the rest from loading.
    const std::string broken = "[{\"id\": 1, \"name\": ";
    write_file("bullion_collection.json", broken);
    write_file("custom_items.json", "[{\"name\": \"Mine\", \"metal_type\": \"Gold\", \"weight\": 1.0, \"purity\": 1.0}]");

    ::testing::internal::CaptureStdout();
    start();
    // Price errors are filtered out first; otherwise the count of exactly one printed line would
    // depend on how fast the fetch fails.
    const std::string printed = startup_lines(::testing::internal::GetCapturedStdout());

    EXPECT_EQ(printed.rfind("Error loading collection: ", 0), 0u) << printed;
    EXPECT_EQ(std::count(printed.begin(), printed.end(), '\n'), 1) << printed;
    EXPECT_EQ(find<QTreeView>("tree")->model()->rowCount(), 0);
    EXPECT_EQ(app->collection().lists.custom_items.size(), 1u);

    // The backup's name starts with a part that varies, so the folder is searched by the ending.
    // The copy must hold the broken text byte for byte.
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
    // The first real change to the holdings. It saves without a further call, so the file now
    // holds the new list and the broken text has moved to a file of its own.
    app->collection().add_items(sample_items(1, std::time(nullptr)), "Sample Data");
    EXPECT_EQ(read_file("bullion_collection.json"), write_record_list(app->collection().lists.bullion_items));
    EXPECT_TRUE(last_box().startsWith(QStringLiteral("File Kept / bullion_collection.json could not be read"))) << last_box().toStdString();
    // Counts copies by name and by content, so neither a lost text nor a second copy passes.
    int kept = 0;
    for (const auto& entry : fs::directory_iterator("."))
        if (entry.path().filename().string().starts_with("bullion_collection.json.unreadable-") && read_file(entry.path()) == broken)
            ++kept;
    EXPECT_EQ(kept, 1);
}

TEST_F(PortfolioWindow, DamagedRecordNeitherCrashesNorIsLost)
{
    // One record without a weight and one entry that is no object at all. The text is already laid
    // out with two-space indents, because the last check compares the file byte for byte after a
    // save.
    const std::string damaged =
        "[\n  {\n    \"id\": 1,\n    \"name\": \"No Weight\",\n    \"metal_type\": \"Gold\",\n    \"purity\": 0.9,\n"
        "    \"purchase_price\": 10\n  },\n  \"stray text\"\n]";
    write_file("bullion_collection.json", damaged);
    start();
    auto* tree = find<QTreeView>("tree");
    // Both entries get a row, even the stray text, so the user can see that something is there.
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
    // A folder under the file's name makes the write fail on any platform. It is made after
    // start(), so loading is not affected.
    fs::create_directory("price_history.json");
    // One entry in memory that never reaches the disk; the end of the test checks that the failed
    // save did not drop it.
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
    // A plain file occupies the name of the backup folder, so the folder cannot be made and the
    // backup fails.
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
    // The box shows the printed line without its newline, hence the length less one.
    EXPECT_EQ(prompts.shown[0].text.toStdString(), printed.substr(0, printed.size() - 1));
}

// Covers the order of destruction: worker results still queued when the application object goes
// away must neither be handled nor write a price file.
TEST_F(PortfolioWindow, ResultsAfterTheApplicationObjectIsGoneAreDropped)
{
    start();
    app->prices().refresh_prices();
    // Sleeping blocks this thread without running its event loop, so what the workers post stays
    // in the queue until after the reset.
    QThread::msleep(100);  // the workers' failures are posted by now
    app.reset();           // the window stays, as the feed and its timer go
    ::testing::internal::CaptureStdout();
    // The condition can't become true, so this waits out the limit and lets the queued events be
    // delivered. False is therefore the expected result.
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
    // Fires once exec() is running. Triggered before that, the exit would find no loop to end and
    // the test would hang in exec().
    QTimer::singleShot(0, root.get(), [exit] { exit->trigger(); });
    EXPECT_EQ(QApplication::exec(), 0);
    // The file did not exist at the start, so its absence shows that leaving wrote nothing.
    EXPECT_FALSE(fs::exists("bullion_collection.json"));
}

}  // namespace
}  // namespace velmora::test
