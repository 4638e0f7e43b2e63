// SPDX-License-Identifier: GPL-3.0-or-later
#include <QDialog>
#include <QImage>
#include <QLabel>
#include <QProgressDialog>
#include <QPushButton>
#include <QTimer>

#include <algorithm>
#include <filesystem>

#include "dialogs/export_dialog.h"
#include "gui/app_fixture.h"
#include "present/export_names.h"
#include "files/local_time.h"
#include "reports/pdf_report.h"
#include "json/json_reader.h"

namespace velmora::test {
namespace {

namespace fs = std::filesystem;

// Exports the collection as workbook, PDF and text, then reads the results back with outside tools
// to check what a user would get. open_dialog() shows the export dialog, a target path is queued
// in prompts.files and a button starts the export; the save prompt and the closing message are
// then read from prompts.shown. An export that is cancelled or fails must leave an older file at
// the target as it was. The PDF writer is also called without the app, to test its progress
// callback.
const char* kCollection = R"([
  {"id": 1, "name": "US Coin", "metal_type": "Gold", "quantity": 2, "weight": 31.1, "purity": 0.58,
   "purchase_price": 100, "purchase_currency": "USD", "date_added": "2024-01-15 10:30:00",
   "invoice": "invoices/invoice_1_20240115_103000.pdf"},
  {"id": 2, "name": "Empty Date", "metal_type": "Silver", "weight": 31.0, "purity": 0.999, "purchase_price": 35.5,
   "purchase_currency": "NZD", "purchase_date": "", "date_added": "2024-01-16 11:00:00", "notes": "n"},
  {"id": 3, "name": "Medal", "metal_type": "Bronze", "weight": 10.0, "purity": 1.0, "purchase_price": 2.5,
   "date_added": "2024-01-17 12:00:00"}
])";

std::string run(const std::string& command) { return run_command(command); }

class Exports : public AppFixture {
protected:
    void SetUp() override
    {
        write_file("bullion_collection.json", kCollection);
        start();
    }
    // An earlier dialog is cleared away first, so the search cannot return one that is already
    // closing. The result is null when no dialog was opened.
    QDialog* open_dialog()
    {
        flush_deletes();
        app->exports().show_export_dialog();
        return root->findChild<ExportDialog*>();
    }
    // The flush comes first because a closed dialog may still wait for deletion and would be found
    // as if it were open.
    bool dialog_gone()
    {
        flush_deletes();
        return root->findChild<ExportDialog*>() == nullptr;
    }
    // A full path, since the same text is queued as the user's choice, expected in the message and
    // handed to outside programs.
    std::string target(const char* name) const { return (dir.path() / name).string(); }
};

TEST_F(Exports, WorkbookReadByOpenpyxl)
{
    QDialog* dialog = open_dialog();
    ASSERT_NE(dialog, nullptr);
    prompts.files = {QString::fromStdString(target("collection.xlsx"))};
    dialog->findChild<QPushButton*>(QStringLiteral("export_excel_button"))->click();
    EXPECT_EQ(last_box(), QStringLiteral("Success / Data exported successfully to:\n") +
                              QString::fromStdString(target("collection.xlsx")));
    // The last two prompts are the save dialog and then the success box, so the save dialog is at
    // size minus two.
    EXPECT_EQ(prompts.shown[prompts.shown.size() - 2].title, QStringLiteral("Save Excel file as"));
    // The name proposed is the collection's of today.
    EXPECT_EQ(prompts.shown[prompts.shown.size() - 2].text,
              QString::fromStdString(suggested_export_name("collection", local_today(), "xlsx")));
    EXPECT_TRUE(dialog_gone());

    // The path goes in as one line on standard input, which is why a newline is added to it. Type
    // names are printed with the values, so the number 100 and the text '100' can be told apart.
    const std::string dump = run_python(R"PY(
import openpyxl, sys
book = openpyxl.load_workbook(sys.stdin.readline().strip())
print(book.sheetnames)
for sheet in book.worksheets:
    for row in sheet.iter_rows(values_only=True):
        print([(type(v).__name__, v) for v in row])
)PY", target("collection.xlsx") + "\n");
    std::vector<std::string> lines;
    // Cuts the dump at each newline. Anything after the last newline is dropped, and nothing is
    // lost by it because every print ends with one.
    for (size_t start = 0, end; (end = dump.find('\n', start)) != std::string::npos; start = end + 1)
        lines.push_back(dump.substr(start, end - start));
    ASSERT_GE(lines.size(), 21u) << dump;
    EXPECT_EQ(lines[0], "['Bullion Collection', 'Summary']");
    EXPECT_EQ(lines[1],
              "[('str', 'ID'), ('str', 'Name'), ('str', 'Type'), ('str', 'Quantity'), ('str', 'Weight (g)'), "
              "('str', 'Purity (%)'), ('str', 'Unit Price ($)'), ('str', 'Total Purchase ($)'), "
              "('str', 'Original Purchase Currency'), ('str', 'Original Unit Price'), ('str', 'Purchase Date'), "
              "('str', 'Date Added'), ('str', 'Notes'), ('str', 'Invoice'), ('str', 'Image')]");
    EXPECT_EQ(lines[2].rfind("[('int', 1), ('str', 'US Coin'), ('str', 'Gold'), ('int', 2), ('float', 31.1), ", 0), 0u)
        << lines[2];
    // XLSX numbers carry no kind; openpyxl reads a whole value as int.
    EXPECT_NE(lines[2].find("('float', 57.99999999999999), ('int', 100), ('int', 330), ('str', 'USD'), ('int', 100), "
                            "('str', 'Not specified'), ('str', '2024-01-15 10:30:00')"),
              std::string::npos)
        << lines[2];
    // Only the file name is exported; the folder in front of it is dropped.
    EXPECT_NE(lines[2].find("('str', 'invoice_1_20240115_103000.pdf')"), std::string::npos) << lines[2];
    // An empty stored date stays empty; openpyxl reads an empty text cell as nothing.
    EXPECT_NE(lines[3].find("('str', 'NZD'), ('float', 35.5), ('NoneType', None), ('str', '2024-01-16 11:00:00')"),
              std::string::npos)
        << lines[3];
    EXPECT_EQ(lines[5], "[('str', 'Metric'), ('str', 'Value')]");
    EXPECT_EQ(lines[6], "[('str', 'Total Items'), ('int', 3)]");
    // The first item counts 2, and the other two have no quantity and count 1 each.
    EXPECT_EQ(lines[7], "[('str', 'Total Quantity'), ('int', 4)]");
    EXPECT_EQ(lines[8], "[('str', 'Gold Items'), ('int', 1)]");
    // The bronze medal is among the three items but is not counted as a collectible here.
    EXPECT_EQ(lines[13], "[('str', 'Collectibles'), ('int', 0)]");
    // Prices in the summary are text, not numbers, which keeps the two decimals: 3217.50 would
    // otherwise be read back as 3217.5.
    EXPECT_EQ(lines[14], "[('str', 'Gold Price ($/oz)'), ('str', '3217.50')]");
    EXPECT_EQ(lines[18], "[('str', 'Copper Price ($/lb)'), ('str', '6.27')]");
    EXPECT_EQ(lines[20], "[('str', 'Currency'), ('str', 'NZD')]");
}

TEST_F(Exports, PdfOnA4WithItsTableOnEveryPage)
{
    // 120 rows are more than one page holds, so the table has to continue on a second.
    std::string many = "[";
    for (int i = 1; i <= 120; ++i) {
        many += std::string(i > 1 ? "," : "") + R"({"id": )" + std::to_string(i) +
                R"(, "name": "Item number )" + std::to_string(i) +
                R"(", "metal_type": "Silver", "weight": 31.1, "purity": 0.999, "purchase_price": 40.0,
                 "date_added": "2024-03-10 14:05:00"})";
    }
    // Replaces the list in memory only; the collection file from SetUp plays no part in this
    // export.
    app->collection().lists.bullion_items = parse_json(many + "]").value.items();
    // One character more than the table shows: 30 are kept and three dots added, as the expected
    // text for page 1 has it.
    app->collection().lists.bullion_items[0].set("name", JsonValue::text("A name that is thirty-one chars"));
    QDialog* dialog = open_dialog();
    prompts.files = {QString::fromStdString(target("report.pdf"))};
    dialog->findChild<QPushButton*>(QStringLiteral("export_pdf_button"))->click();
    // Ends the test on failure, since everything below reads the finished file.
    ASSERT_EQ(last_box(), QStringLiteral("Success / Data exported successfully to:\n") +
                              QString::fromStdString(target("report.pdf")));

    const std::string info = run("pdfinfo '" + target("report.pdf") + "'");
    EXPECT_NE(info.find("(A4)"), std::string::npos) << info;
    // The first and last page are set to the same number to get one page at a time, and the final
    // dash sends the text to standard output. The -layout option keeps the columns in place.
    const std::string page1 = run("pdftotext -layout -f 1 -l 1 '" + target("report.pdf") + "' -");
    const std::string page2 = run("pdftotext -layout -f 2 -l 2 '" + target("report.pdf") + "' -");
    for (const char* expected : {"Bullion Collection Report", "Portfolio Summary", "Total Items: 120",
                                 "Silver Items: 120", "Copper Price: $6.27/lb", "Currency: NZD", "Price$",
                                 "A name that is thirty-one char...", "2024-03-10", "31.1g", "99.9%", "40.00"})
        EXPECT_NE(page1.find(expected), std::string::npos) << expected << "\n" << page1;
    // The date without its time (the report's own stamp has no seconds, whatever the clock says).
    EXPECT_EQ(page1.find("14:05:00"), std::string::npos);
    EXPECT_NE(page2.find("Price$"), std::string::npos) << page2;
    EXPECT_NE(page2.find("Date Added"), std::string::npos) << page2;
    // Being on the page is not enough: the heading must also come before the first item in the
    // text, that is above the rows.
    EXPECT_LT(page2.find("Date Added"), page2.find("Item number")) << page2;

    // Page 2 drawn: its header row and body cells in their colours.
    run("pdftoppm -r 40 -f 2 -l 2 -png -singlefile '" + target("report.pdf") + "' '" + target("page2") + "'");
    // The -singlefile option leaves the page number out of the name, so the picture is exactly
    // page2.png.
    const QImage page(QString::fromStdString(target("page2.png")));
    ASSERT_FALSE(page.isNull());
    int header = 0;
    int body = 0;
    // Starts below the last row, so if no header pixel is found the position check fails as well.
    int header_row = page.height();
    for (int y = 0; y < page.height(); ++y)
        for (int x = 0; x < page.width(); ++x) {
            const QRgb pixel = page.pixel(x, y);
            // The colours are compared exactly, so the blended pixels around letters and edges are
            // left out of both counts.
            if (pixel == qRgb(0x4F, 0x81, 0xBD)) {
                ++header;
                header_row = std::min(header_row, y);
            }
            body += pixel == qRgb(0xDC, 0xE6, 0xF1);
        }
    EXPECT_GT(header, 500);
    // Compares the areas with each other: one header row against a page of body rows. Blank body
    // cells or a header colour spread over the table would break the ratio.
    EXPECT_GT(body, 20 * header);
    // At 40 dots per inch an A4 page is about 468 pixels high, so the header must begin within the
    // first 46 or so.
    EXPECT_LT(header_row, page.height() / 10);  // at the top of the page
}

TEST_F(Exports, CancelledPdfExportWritesNothing)
{
    std::string many = "[";
    // With 3000 rows the export lasts long enough for the cancel to arrive while it is still
    // drawing.
    for (int i = 1; i <= 3000; ++i)
        many += std::string(i > 1 ? "," : "") + R"({"id": )" + std::to_string(i) +
                R"(, "name": "n", "metal_type": "Gold", "weight": 1.0, "purity": 1.0, "purchase_price": 1.0})";
    app->collection().lists.bullion_items = parse_json(many + "]").value.items();
    write_file(target("report.pdf"), "the report of last year");
    QDialog* dialog = open_dialog();
    prompts.files = {QString::fromStdString(target("report.pdf"))};
    bool cancelled = false;
    // Set before the click, because the click returns only when the export is over. The timer
    // fires once the export lets events through. If the progress dialog were not there by then,
    // the flag would stay false and the test would fail instead of passing without a cancel.
    QTimer::singleShot(0, root.get(), [&] {
        if (auto* progress = root->findChild<QProgressDialog*>(QStringLiteral("pdf_progress"))) {
            progress->cancel();
            cancelled = true;
        }
    });
    const size_t shown = prompts.shown.size();
    dialog->findChild<QPushButton*>(QStringLiteral("export_pdf_button"))->click();

    EXPECT_TRUE(cancelled);
    EXPECT_EQ(prompts.shown.size(), shown + 1);  // the save dialog, no message
    EXPECT_EQ(read_file(target("report.pdf")), "the report of last year");
    // The export must also clear away its temporary file, recognised by ".part-" in the name.
    for (const auto& entry : fs::directory_iterator(dir.path()))
        EXPECT_EQ(entry.path().filename().string().find(".part-"), std::string::npos) << entry.path();
    EXPECT_EQ(find<QLabel>("status_line")->text(), QStringLiteral("PDF export cancelled"));
    EXPECT_TRUE(dialog_gone());
    EXPECT_EQ(root->findChild<QProgressDialog*>(), nullptr);
}

TEST(PdfReport, ProgressIsToldOfEveryRowAndCanStopTheWriter)
{
    PdfContents contents;
    contents.headings = {"ID", "Name", "Type", "Qty", "Weight", "Purity%", "Price$", "Date Added"};
    // Each row has eight cells, one for each heading.
    contents.rows.assign(1000, {"1", "n", "Gold", "1", "1.0g", "100.0%", "1.00", "Unknown"});
    // This test has no fixture, so it makes its own folder.
    const TempWorkDir dir;
    const std::string path = (dir.path() / "report.pdf").string();
    size_t last = 0;
    size_t calls = 0;
    // The callback agrees twice and refuses the third time. The writer must then return the
    // cancelled text instead of an ordinary error.
    EXPECT_EQ(write_pdf_report(contents, path, [&](size_t drawn, size_t total) {
                  EXPECT_EQ(total, 1000u);
                  last = drawn;
                  return ++calls < 3;
              }),
              std::string(kPdfCancelled));
    // Exactly three: after a refusal the callback is not asked again. The row count reached by
    // then lies strictly between none and all 1000.
    EXPECT_EQ(calls, 3u);
    EXPECT_GT(last, 0u);
    EXPECT_LT(last, 1000u);
    // The same path is written again, this time to the end, so the cancelled attempt must not
    // stand in the way. No value means no error.
    EXPECT_EQ(write_pdf_report(contents, path, [](size_t, size_t) { return true; }), std::nullopt);
    EXPECT_GT(fs::file_size(path), 0u);
}

TEST_F(Exports, EmptyCollectionCancelAndFailures)
{
    app->collection().lists.bullion_items.clear();
    QDialog* dialog = open_dialog();
    dialog->findChild<QPushButton*>(QStringLiteral("export_excel_button"))->click();
    EXPECT_EQ(last_box(), QStringLiteral("Warning / No data to export"));
    // Nothing was shown earlier in this test, so a count of one means the warning came without a
    // save dialog before it.
    EXPECT_EQ(prompts.shown.size(), 1u);  // no save dialog
    EXPECT_TRUE(dialog_gone());

    // The text report has no such test: the empty collection is written.
    dialog = open_dialog();
    prompts.files = {QString::fromStdString(target("empty.txt"))};
    dialog->findChild<QPushButton*>(QStringLiteral("export_text_button"))->click();
    EXPECT_TRUE(last_box().startsWith(QStringLiteral("Success / Collection exported successfully to:\n")));
    EXPECT_NE(read_file(target("empty.txt")).find("Total Items: 0"), std::string::npos);

    app->collection().lists.bullion_items = parse_json(kCollection).value.items();
    dialog = open_dialog();
    const size_t shown = prompts.shown.size();
    // An empty list stands for a user who closes the save dialog without choosing a file.
    prompts.files = {};
    dialog->findChild<QPushButton*>(QStringLiteral("export_pdf_button"))->click();
    EXPECT_EQ(prompts.shown.size(), shown + 1);  // the save dialog only
    EXPECT_TRUE(dialog_gone());

    // A record without date_added fails the workbook before anything is written.
    write_file(target("kept.xlsx"), "an older workbook");
    // Position 2 is the item with id 3, the one the message names. The two items before it are
    // complete, so a writer that put out rows as it went would already have touched the old
    // workbook.
    app->collection().lists.bullion_items[2].remove("date_added");
    dialog = open_dialog();
    prompts.files = {QString::fromStdString(target("kept.xlsx"))};
    dialog->findChild<QPushButton*>(QStringLiteral("export_excel_button"))->click();
    EXPECT_EQ(last_box(), QStringLiteral("Error / Could not export to Excel: item 3 has no date_added"));
    EXPECT_EQ(read_file(target("kept.xlsx")), "an older workbook");
    EXPECT_TRUE(dialog_gone());
}

TEST_F(Exports, AFailingWriteLeavesTheOldFileWhole)
{
    write_file(target("report.txt"), "the report of last year");
    prompts.files = {QString::fromStdString(target("report.txt"))};
    // The limit of 200 bytes makes the write itself fail partway, after the target has been chosen
    // and accepted. The export is called directly, with no dialog to close.
    with_file_size_limit(200, [&] { app->exports().export_data(nullptr); });
    EXPECT_TRUE(last_box().startsWith(QStringLiteral("Error / Could not export data: "))) << last_box().toStdString();
    EXPECT_EQ(read_file(target("report.txt")), "the report of last year");
    for (const auto& entry : fs::directory_iterator(dir.path()))
        EXPECT_EQ(entry.path().filename().string().find(".part-"), std::string::npos) << entry.path();

    // A folder already holds the target name, so the finished report cannot take its place. The
    // export must report that and leave the folder alone.
    fs::create_directory(target("folder.pdf"));
    prompts.files = {QString::fromStdString(target("folder.pdf"))};
    app->exports().export_to_pdf(nullptr);
    EXPECT_TRUE(last_box().startsWith(QStringLiteral("Error / Could not export to PDF: "))) << last_box().toStdString();
    EXPECT_TRUE(fs::is_directory(target("folder.pdf")));
}

TEST_F(Exports, SummaryBox)
{
    app->exports().show_summary();
    EXPECT_EQ(prompts.shown.back().title, QStringLiteral("Portfolio Summary"));
    EXPECT_TRUE(prompts.shown.back().text.startsWith(QStringLiteral("\n📊 PORTFOLIO SUMMARY\n\nLive Prices:\n")));
    // The medal's purchase price of 2.5, shown with two decimals: bronze has its value under this
    // heading although the workbook counts no collectibles.
    EXPECT_TRUE(prompts.shown.back().text.contains(QStringLiteral("  Collectibles: $2.50\n")));
    // Below the Parts' lines, every total of the screens with its terms.
    EXPECT_TRUE(prompts.shown.back().text.contains(QStringLiteral("\nFigures and their terms:\n  Value at live prices: ")))
        << prompts.shown.back().text.toStdString();
}

}  // namespace
}  // namespace velmora::test
