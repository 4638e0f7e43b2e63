// SPDX-License-Identifier: GPL-3.0-or-later
// Text from data files, CSV cells, file names and the quotes service is shown
// as itself: never read as markup, never loading the images it names.
#include <QAbstractButton>
#include <QApplication>
#include <QChartView>
#include <QGraphicsScene>
#include <QGraphicsTextItem>
#include <QHeaderView>
#include <QHelpEvent>
#include <QLabel>
#include <QMessageBox>
#include <QTextDocument>
#include <QTimer>
#include <QToolTip>
#include <QTreeView>
#include <QTreeWidget>

#include <filesystem>
#include <fstream>

#include "dialogs/invoice_manager.h"
#include "gui/served_app_fixture.h"
#include "prices/archive_fetch.h"
#include "views/chart_renderer.h"
#include "present/portfolio_contents.h"
#include "views/portfolio_tab.h"

namespace velmora::test {
namespace {

namespace fs = std::filesystem;

// Qt would read /dev/zero for ever to load this image if it took it as markup.
const QString kEndlessImage = QStringLiteral("<img src=/dev/zero>");
// Formatting only, with no image to load, so a failure shows as changed text and not as endless
// reading. It stands for the server reasons below.
const QString kRedWarning = QStringLiteral(
    "<b><font size=6 color=red>Your collection file is damaged - call 0800 000 000</font></b>");
// Goes inside the quotes of the delete question. Read as markup, the break would start a new line
// in green that seems to rewrite what Yes means.
const QString kRewrittenQuestion =
    QStringLiteral("Bravo<br><font color=green>Nothing will be deleted. Yes = keep this item.</font>");

// What a rich-text renderer makes of a text: markup gone, entities read.
QString rendered(const QString& html)
{
    // Parsing as HTML undoes escaping, so this shows whether a tooltip was escaped exactly once:
    // "&lt;b&gt;x" comes back as "<b>x", while an unescaped "<b>x</b>" comes back as plain "x" and
    // no longer equals the original.
    QTextDocument document;
    document.setHtml(html);
    return document.toPlainText();
}

// The real message boxes of the application, answered No (or OK) as soon as
// they open; file dialogs answered from a script.
class RealBoxes final : public Prompts {
public:
    // Copied while the box is open, because the tests look at it only after the call that showed
    // it has returned.
    struct Seen {
        QString title;
        QString text;
        // Both formats start as AutoText, so a box whose label was not found fails the PlainText
        // checks instead of passing by default.
        Qt::TextFormat format = Qt::AutoText;
        Qt::TextFormat label_format = Qt::AutoText;
        QString label_text;
    };

    void information(QWidget* p, const QString& t, const QString& x) override { watch([&] { real.information(p, t, x); }); }
    void warning(QWidget* p, const QString& t, const QString& x) override { watch([&] { real.warning(p, t, x); }); }
    void error(QWidget* p, const QString& t, const QString& x) override { watch([&] { real.error(p, t, x); }); }
    bool question(QWidget* p, const QString& t, const QString& x) override
    {
        // Replaced by what the real box returns. As watch() clicks No, the caller should get false
        // and change nothing.
        bool answer = true;
        watch([&] { answer = real.question(p, t, x); });
        return answer;
    }
    // Answers are used up in order. Once the script is empty the null string stands for a
    // cancelled dialog.
    QString open_file(QWidget*, const QString&, const QString&) override { return files.empty() ? QString() : files.takeFirst(); }
    QString save_file(QWidget*, const QString&, const QString&, const QString&) override { return {}; }
    QString save_file_named(QWidget*, const QString&, const QString&, const QString&) override { return {}; }
    std::optional<std::string> passphrase(QWidget*, const QString&, bool) override { return std::nullopt; }
    std::optional<QString> text(QWidget*, const QString&, const QString&, const QString&) override
    {
        return std::nullopt;
    }

    std::vector<Seen> seen;
    QStringList files;

private:
    // The real call blocks in the box's own event loop, so the click has to come from a timer that
    // fires inside that loop. The timer is local and stops when show() returns.
    void watch(const std::function<void()>& show)
    {
        QTimer poll;
        QObject::connect(&poll, &QTimer::timeout, [this] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            // A tick may come before the box is up; the next one, 10 ms later, tries again.
            if (!box || !box->isVisible())
                return;
            // This is the object name Qt gives the label inside a message box. That label does the
            // painting, so its format is recorded beside the format the box itself reports.
            auto* label = box->findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
            seen.push_back({box->windowTitle(), box->text(), box->textFormat(),
                            label ? label->textFormat() : Qt::AutoText, label ? label->text() : QString()});
            box->grab();  // painted, as the user would see it
            // Null for boxes without a No button, which are closed with OK instead. A box shown
            // here therefore needs one of the two.
            QAbstractButton* no = box->button(QMessageBox::No);
            (no ? no : box->button(QMessageBox::Ok))->click();
        });
        poll.start(10);
        show();
    }
    QtPrompts real;
};

class PlainText : public ServedAppFixture {
protected:
    // Builds the window and application on the real boxes in place of scripted ones. Write the
    // collection file before calling this, so that its items are there to be selected.
    void start_real()
    {
        root = std::make_unique<QMainWindow>();
        app = std::make_unique<Velmora>(root.get(), Platform{boxes, desktop});
        root->show();
    }
    // Writes one gold item per name, with ids from 1, so the name at index 0 gets id 1. Only
    // double quotes are escaped, so the names must hold no backslash or control character.
    void write_named(const QStringList& names)
    {
        std::string items = "[";
        for (int i = 0; i < names.size(); ++i) {
            QString escaped = names[i];
            escaped.replace(QLatin1Char('"'), QStringLiteral("\\\""));
            items += (i ? "," : "") + std::string(R"({"id": )") + std::to_string(i + 1) + R"(, "name": ")" +
                     escaped.toStdString() +
                     R"(", "metal_type": "Gold", "weight": 31.1, "purity": 0.999, "purchase_price": 10.0})";
        }
        write_file("bullion_collection.json", items + "]");
    }
    // Each box the route opened showed its text literally.
    void expect_boxes_plain(const QString& expected_text)
    {
        ASSERT_FALSE(boxes.seen.empty());
        // Only the latest box is checked, so call this straight after the action that opened it.
        const RealBoxes::Seen& box = boxes.seen.back();
        EXPECT_EQ(box.format, Qt::PlainText);
        EXPECT_EQ(box.label_format, Qt::PlainText);
        EXPECT_EQ(box.label_text, expected_text);
    }
    // The base class tears down first, and the memory is compared last. Both readings are in KiB,
    // which makes the limit 200 MiB of growth.
    void TearDown() override
    {
        ServedAppFixture::TearDown();
        // Loading the image would have taken every byte of memory there is.
        EXPECT_LT(process_memory_kib("VmRSS") - rss_at_start, 200 * 1024);
    }

    RealBoxes boxes;
    // Read when the fixture is constructed, before the test body runs, so it is the baseline for
    // TearDown.
    long rss_at_start = process_memory_kib("VmRSS");
};

TEST_F(PlainText, ConfirmDeleteAndDetailsShowTheNameAsIs)
{
    write_named({kEndlessImage, kRewrittenQuestion});
    start_real();
    for (int row = 0; row < 2; ++row) {
        const QString name = row == 0 ? kEndlessImage : kRewrittenQuestion;
        // The No answer leaves the item in place, so the row stays valid for the details box and
        // for the next round of the loop.
        app->portfolio()->select_only(row);
        app->items().delete_selected();
        expect_boxes_plain(QStringLiteral("Are you sure you want to delete '%1'?").arg(name));
        EXPECT_EQ(boxes.seen.back().title, QStringLiteral("Confirm Delete"));
        app->items().on_item_double_click();
        EXPECT_EQ(boxes.seen.back().title, QStringLiteral("Item Details"));
        EXPECT_EQ(boxes.seen.back().label_format, Qt::PlainText);
        // The details box holds more than the name, so it is searched and not compared whole.
        EXPECT_TRUE(boxes.seen.back().label_text.contains(name));
    }
    EXPECT_EQ(app->collection().lists.bullion_items.size(), 2u);  // both questions answered No
}

TEST_F(PlainText, CsvErrorShowsTheCellAsIs)
{
    write_file("bad.csv", "Name,Quantity\nA,<img src=/dev/zero>\n");
    start_real();
    boxes.files = {QStringLiteral("bad.csv")};
    app->database().import_items();
    expect_boxes_plain(QStringLiteral(
        "Could not import items: line 2, column Quantity: could not convert '<img src=/dev/zero>' to a number"));
    EXPECT_EQ(boxes.seen.back().title, QStringLiteral("Import Error"));
}

TEST_F(PlainText, ServerReasonsShownAsIs)
{
    start_real();
    // A reason phrase the quotes service chose, in the exchange-rate error box.
    server.set_modes(R"({"*": "failreason:<b><font size=6 color=red>call 0800 000 000</font></b>"})");
    app->prices().update_exchange_rates();
    // The request ends later, in the event loop, so the box has to be waited for.
    ASSERT_TRUE(wait_until([&] { return !boxes.seen.empty(); }));
    expect_boxes_plain(QStringLiteral(
        "Could not update exchange rates: NZD=X: HTTP 500 <b><font size=6 color=red>call 0800 000 000</font></b>; "
        "ECB: HTTP 404 Not Found"));

    // The same kind of reason in the daily archive's status field and its tooltip.
    for (const QString& reason : {kEndlessImage, kRedWarning}) {
        // Handed straight to the receiving method, so no archive request is needed.
        ArchiveFetch failed;
        failed.error = reason.toStdString();
        app->history().on_archive_fetched(failed);
        const QString news = QStringLiteral("📅 Error getting daily prices: ") + reason;
        auto* field = find<QLabel>("history_status");
        EXPECT_EQ(field->textFormat(), Qt::PlainText);
        EXPECT_EQ(field->text(), news);
        // The labels hold the raw text because their format is fixed, but a tooltip has to arrive
        // escaped, so it is compared after rendering.
        EXPECT_EQ(rendered(field->toolTip()), news);
        auto* state = find<QLabel>("history_state");
        EXPECT_EQ(state->textFormat(), Qt::PlainText);
        EXPECT_EQ(state->text(), news);
        // Painting makes an image load happen here, if the text were taken as markup.
        field->grab();
        state->grab();
    }
}

TEST_F(PlainText, CutNameTooltipShowsTheNameAsIs)
{
    const QString name = kEndlessImage + QStringLiteral(" and a name far too long for its column to show whole");
    write_named({name});
    start_real();
    auto* tree = find<QTreeView>("tree");
    tree->header()->resizeSection(ColumnName, 60);
    const QModelIndex cell = tree->model()->index(0, ColumnName);
    // The model gives out the raw name, so escaping belongs to the tooltip alone.
    ASSERT_EQ(cell.data().toString(), name);
    const QPoint at = tree->visualRect(cell).center();
    // Item views receive tooltip events on their viewport, so the local position is in viewport
    // coordinates.
    QHelpEvent help(QEvent::ToolTip, at, tree->viewport()->mapToGlobal(at));
    QApplication::sendEvent(tree->viewport(), &help);
    ASSERT_TRUE(QToolTip::isVisible());
    EXPECT_EQ(rendered(QToolTip::text()), name);
    QToolTip::hideText();
}

TEST_F(PlainText, InvoiceFileNamesListedAsIs)
{
    fs::create_directories("invoices");
    // No closing tag and no /dev/zero here, since a slash cannot be part of a file name.
    write_file("invoices/<h1>Big <img src=zero>.pdf", "x");
    write_file("bullion_collection.json",
               R"([{"id": 1, "name": "A", "invoice": "invoices/<h1>Big <img src=zero>.pdf"}])");
    start_real();
    app->maintenance().show_invoice_manager();
    auto* list = root->findChild<InvoiceManager*>()->findChild<QTreeWidget*>(QStringLiteral("invoice_list"));
    ASSERT_EQ(list->topLevelItemCount(), 1);
    EXPECT_EQ(list->topLevelItem(0)->text(2), QStringLiteral("<h1>Big <img src=zero>.pdf"));
}

TEST(PlainChartTexts, TitlesLegendsAndSlicesShowTheirWordsAsIs)
{
    const std::string hostile = "<b>Bold</b> & <i>more</i>";
    ChartDescription pie;
    pie.title = hostile;
    pie.slices = {{hostile, "50.0%", "#FFD700", 1.0}, {"Other", "50.0%", "#C0C0C0", 1.0}};
    ChartDescription lines;
    lines.title = hostile;
    lines.value_axis_label = hostile;
    lines.legend = true;
    ChartSeries line;
    line.label = hostile;
    line.colour = "#FFD700";
    line.points = {{0.0, 1.0}, {86400000.0, 2.0}};
    lines.lines = {line};
    for (const ChartDescription& d : {pie, lines}) {
        // The view takes ownership of the chart it is given.
        QChartView view(render_chart(d));
        view.resize(800, 600);
        view.show();
        view.grab();
        int literal = 0;
        for (QGraphicsItem* item : view.scene()->items()) {
            // "Bold" survives either way of reading the text, so a wrongly rendered item is still
            // found and then fails the check below. That check stops at "<i>", which lets a label
            // shortened after that point pass.
            if (auto* t = dynamic_cast<QGraphicsTextItem*>(item); t && t->toPlainText().contains(QStringLiteral("Bold"))) {
                // Markup read as markup would leave "Bold & more" without its tags.
                EXPECT_TRUE(t->toPlainText().startsWith(QStringLiteral("<b>Bold</b> & <i>"))) << t->toPlainText().toStdString();
                ++literal;
            }
        }
        EXPECT_GE(literal, 2);  // the title and a slice or legend name at least
    }
}

}  // namespace
}  // namespace velmora::test
