// SPDX-License-Identifier: GPL-3.0-or-later
// The readable-amounts choice: every amount on screen grouped by thousands
// with the currency's own symbol, kept for the next start, and not one byte
// of a data file or an export changed by it.
#include <QCheckBox>
#include <QChart>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <QTabWidget>
#include <QTreeView>
#include <QValueAxis>

#include <filesystem>
#include <map>

#include "dialogs/export_dialog.h"
#include "gui/app_fixture.h"
#include "present/portfolio_contents.h"
#include "support/two_holdings.h"
#include "views/chart_renderer.h"
#include "views/history_tab.h"
#include "views/portfolio_tab.h"

namespace velmora::test {
namespace {

// A readable NZD text written back in the fixed form: "+NZ$1,234.50" reads
// "$+1234.50", "−NZ$4.02" reads "$-4.02".
QString fixed_form(QString text)
{
    // Group 1 is an optional plus or U+2212 minus sign, group 2 the digits with commas and exactly
    // two decimals. A text without "NZ$" does not match and passes through unchanged.
    static const QRegularExpression amount(QStringLiteral("([+\\x{2212}]?)NZ\\$([0-9,]+\\.[0-9]{2})"));
    QString out;
    qsizetype from = 0;
    for (auto it = amount.globalMatch(text); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        // Copies the text between the last amount and this one as it is; "from" is always the
        // first character not yet copied.
        out += text.mid(from, m.capturedStart() - from);
        // The sign moves from before the symbol to behind the "$", and the typographic minus
        // becomes a plain hyphen.
        const QString sign = m.captured(1) == QStringLiteral("+") ? QStringLiteral("+")
                             : m.captured(1).isEmpty()           ? QString()
                                                                 : QStringLiteral("-");
        // The commas go, so "2,500.00" becomes "2500.00".
        out += QStringLiteral("$") + sign + m.captured(2).remove(QLatin1Char(','));
        from = m.capturedEnd();
    }
    // The tail after the last amount, or the whole text when there was none.
    return out + text.mid(from);
}

// A "$" that is not part of "NZ$": an amount left in the fixed form.
bool has_fixed_amount(const QString& text)
{
    // The lookbehind refuses a "$" that follows "NZ": "NZ$5.00" gives no match, "$5.00" does.
    static const QRegularExpression lone(QStringLiteral("(?<!NZ)\\$"));
    return lone.match(text).hasMatch();
}

// The data files beside the settings (a restart's backup aside).
std::map<std::string, std::string> data_files(const std::filesystem::path& folder)
{
    // A map orders the files by name, so two listings compare equal whatever order the directory
    // gives them in.
    std::map<std::string, std::string> files;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        const std::string name = entry.path().filename().string();
        // The settings hold the choice itself and are meant to change, so they stay out of the
        // comparison.
        if (entry.is_regular_file() && name != "settings.json" && name != ".velmora.lock")
            files[name] = read_file(entry.path());
    }
    return files;
}

// Collects the amounts on screen twice, before and after the choice is switched, and compares the
// two lists entry by entry.
class ReadableAmounts : public AppFixture {
protected:
    // Every amount the screen shows, each with where it is.
    std::vector<std::pair<std::string, QString>> screen_amounts()
    {
        // The places are visited in a fixed order, so entry i of two calls is the same place as
        // long as the holdings do not change.
        std::vector<std::pair<std::string, QString>> shown;
        const auto* model = find<QTreeView>("tree")->model();
        for (int row = 0; row < model->rowCount(); ++row)
            for (int column : {ColumnPurchase, ColumnCurrent, ColumnGain})
                shown.emplace_back("row " + std::to_string(row) + " column " + std::to_string(column),
                                   model->index(row, column).data().toString());
        // The headings carry a currency but no amount, so they get a name of their own and the
        // test checks them differently.
        for (int column : {ColumnPurchase, ColumnCurrent})
            shown.emplace_back("heading", model->headerData(column, Qt::Horizontal).toString());
        for (const char* label : {"total_purchase_label", "total_current_label", "total_gain_label", "gold_total_label",
                                  "silver_total_label", "prices_label"})
            shown.emplace_back(label, find<QLabel>(label)->text());
        shown.emplace_back("status line", app->portfolio()->status());

        auto* history = find<HistoryTab>("history_frame");
        // The History tab is brought to the front before it is read. The first tab is put back
        // below, so the next call starts from the same state.
        find<QTabWidget>("notebook")->setCurrentWidget(history);
        shown.emplace_back("History summary", history->summary()->text());
        // An empty table would add no entries and the comparison would pass without having looked
        // at it.
        EXPECT_FALSE(history->holdings().rows.empty());
        EXPECT_FALSE(history->metals().rows.empty());
        // Cells 2 to 4 of a holding's row are the amounts; in the By Metal table it is cell 2
        // alone.
        for (const TableRow& row : history->holdings().rows)
            for (size_t c = 2; c <= 4; ++c)
                shown.emplace_back("History " + row.cells[0], QString::fromStdString(row.cells[c]));
        for (const TableRow& row : history->metals().rows)
            shown.emplace_back("By Metal " + row.cells[0], QString::fromStdString(row.cells[2]));
        find<QTabWidget>("notebook")->setCurrentIndex(0);

        // The summary is a message box, so its text is taken from the last one the prompts
        // recorded.
        app->exports().show_summary();
        shown.emplace_back("summary box", prompts.shown.back().text);
        return shown;
    }
    // Looked up at each call, because the restart in the test replaces the window and a kept
    // pointer would dangle.
    QCheckBox* choice() { return find<QCheckBox>("readable_amounts"); }
};

TEST_F(ReadableAmounts, EveryScreenAmountChangesAndNoFileByte)
{
    write_file("bullion_collection.json", python_json_dump(kTwoHoldings));
    start();
    price_cycle(4100.25);
    // Taken after the price cycle, so what the cycle itself wrote belongs to the files that must
    // stay the same.
    const auto files_before = data_files(dir.path());
    ASSERT_FALSE(choice()->isChecked());  // off unless chosen
    const auto fixed = screen_amounts();
    EXPECT_EQ(find<QTreeView>("tree")->model()->index(1, ColumnPurchase).data().toString(), QStringLiteral("$2500.00"));

    choice()->setChecked(true);
    const auto readable = screen_amounts();
    // The loop uses one index for both lists, so a difference in length has to stop the test here.
    ASSERT_EQ(readable.size(), fixed.size());
    for (size_t i = 0; i < fixed.size(); ++i) {
        const auto& [where, text] = readable[i];
        if (where == "heading") {
            EXPECT_TRUE(text.endsWith(QStringLiteral(" NZ$"))) << text.toStdString();
            continue;
        }
        EXPECT_TRUE(text.contains(QStringLiteral("NZ$"))) << where << ": " << text.toStdString();
        EXPECT_FALSE(has_fixed_amount(text)) << where << ": " << text.toStdString();
        // Written back, the readable text must equal the fixed one exactly: "NZ$2,500.00" to
        // "$2500.00". A changed digit, a lost sign or other words around the amount would show
        // here.
        EXPECT_EQ(fixed_form(text), fixed[i].second) << where;
    }
    EXPECT_EQ(find<QTreeView>("tree")->model()->index(1, ColumnPurchase).data().toString(), QStringLiteral("NZ$2,500.00"));
    EXPECT_EQ(find<QLabel>("total_purchase_label")->text(), QStringLiteral("Total Purchase: NZ$2,677.50"));

    // The details box names the purchase currency by its own symbol too.
    app->portfolio()->select_only(1);
    app->items().on_item_double_click();
    EXPECT_TRUE(prompts.shown.back().text.contains(QStringLiteral("Purchase Price: NZ$2,500.00 each\n")))
        << prompts.shown.back().text.toStdString();

    // Exports keep their own form.
    flush_deletes();
    app->exports().show_export_dialog();
    const std::string report = (dir.path() / "report.txt").string();
    // The answer to the file question is laid ready before the click that asks for it.
    prompts.files = {QString::fromStdString(report)};
    root->findChild<ExportDialog*>()->findChild<QPushButton*>(QStringLiteral("export_text_button"))->click();
    const std::string exported = read_file(report);
    EXPECT_NE(exported.find("Purchase Price: $2500.00 (Originally: NZD2500.00)"), std::string::npos);
    EXPECT_EQ(exported.find("NZ$"), std::string::npos);
    // The report lies in the data folder, so leaving it there would make the last comparison find
    // one file too many.
    std::filesystem::remove(report);

    // Kept for the next start; switched off, the fixed form is back.
    app->finish_saves();
    // Read after finish_saves(), when the choice must be in the file.
    EXPECT_NE(read_file("settings.json").find("\"readable_amounts\": true"), std::string::npos);
    // The application object and the window are both dropped before start() builds new ones, so
    // the choice can come back from settings.json alone.
    app.reset();
    root.reset();
    start();
    EXPECT_TRUE(choice()->isChecked());
    EXPECT_EQ(find<QLabel>("total_purchase_label")->text(), QStringLiteral("Total Purchase: NZ$2,677.50"));
    choice()->setChecked(false);
    EXPECT_EQ(find<QLabel>("total_purchase_label")->text(), QStringLiteral("Total Purchase: $2677.50"));
    app->finish_saves();
    // Switching on, restarting and switching off have all happened by now, and the files must
    // still match byte for byte.
    EXPECT_EQ(data_files(dir.path()), files_before);
}

TEST_F(ReadableAmounts, ValueAxisLabelsCarryTheSymbolAndGroupThousands)
{
    // The description is filled in by hand and drawn directly, so this test needs no window and no
    // data files.
    ChartDescription d;
    d.value_axis_label = "Value (NZD)";
    d.lines.push_back({});
    // The first number is a time in milliseconds, 86400000 being one day. The values lie above a
    // thousand, where grouping can be seen.
    d.lines.back().points = {{0, 25000}, {86400000, 48000}};
    // The empty prefix is the fixed form and must give neither the symbol nor localised numbers;
    // "NZ$" must give both.
    for (const char* prefix : {"", "NZ$"}) {
        d.value_label_prefix = prefix;
        std::unique_ptr<QChart> chart(render_chart(d));
        const auto axes = chart->axes(Qt::Vertical);
        // Needed before front() is used below; the cast there is unchecked and relies on the
        // vertical axis being a QValueAxis.
        ASSERT_EQ(axes.size(), 1);
        const QString format = static_cast<QValueAxis*>(axes.front())->labelFormat();
        EXPECT_EQ(format.startsWith(QStringLiteral("NZ$%")), *prefix != '\0') << format.toStdString();
        // Localised numbers are the ones with thousands separators.
        EXPECT_EQ(chart->localizeNumbers(), *prefix != '\0');
        if (*prefix) {
            // The comma belongs to the chart's own locale, so the labels are grouped alike
            // whatever the system's locale is.
            EXPECT_EQ(chart->locale().groupSeparator(), QStringLiteral(","));
        }
    }
}

}  // namespace
}  // namespace velmora::test
