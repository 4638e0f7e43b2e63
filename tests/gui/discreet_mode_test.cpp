// SPDX-License-Identifier: GPL-3.0-or-later
// Discreet mode: no amount on any screen, read off the real widgets, and
// every text as before once it is off; files and exports untouched.
#include <QAbstractItemView>
#include <QAction>
#include <QChart>
#include <QChartView>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPieSeries>
#include <QPushButton>
#include <QRegularExpression>
#include <QTabWidget>
#include <QToolButton>
#include <QTreeView>
#include <QValueAxis>
#include <QXYSeries>

#include "dialogs/export_dialog.h"
#include "dialogs/edit_item_dialog.h"
#include "dialogs/record_sale_dialog.h"
#include "widgets/masked_field.h"
#include "gui/served_app_fixture.h"
#include "views/chart_area.h"
#include "views/charts_tab.h"
#include "views/history_tab.h"
#include "views/portfolio_tab.h"

namespace velmora::test {
namespace {

const char* kCoins = R"([
  {"id": 1, "name": "Gold Maple", "metal_type": "Gold", "quantity": 2, "weight": 31.1035, "purity": 1.0,
   "purchase_price": 2500.0, "purchase_currency": "USD", "purchase_date": "2020-01-02",
   "date_added": "2024-01-15 10:30:00", "purchase_fee": 12.5, "numismatic_value": 3150.0,
   "numismatic_currency": "USD", "valued_on": "2024-01-15"},
  {"id": 2, "name": "Roo", "metal_type": "Silver", "quantity": 5, "weight": 31.1, "purity": 0.999,
   "purchase_price": 35.5, "purchase_currency": "NZD", "purchase_date": "2020-01-03",
   "date_added": "2024-02-20 10:00:00"}
])";

// An amount as any screen writes it: a currency symbol or code beside a number.
bool shows_amount(const QString& text)
{
    // Three forms count: symbol then digit ("$2500"), two decimals then code ("12.50 NZD"), code
    // then digit ("NZD 40"). \x{2212} is the minus sign, allowed beside plus and hyphen. A mask
    // puts no digit next to the currency, so "••••• NZD" does not match, and neither does a bare
    // "31.1035", which lets weights and quantities through.
    static const QRegularExpression amount(QStringLiteral(
        "([$€£][+\\x{2212}-]?\\d)|(\\d\\.\\d\\d\\s*(NZD|USD|EUR|GBP|AUD))|((NZD|USD|EUR|GBP|AUD)\\s*[+\\x{2212}-]?\\d)"));
    return amount.match(text).hasMatch();
}

// A test calls start_with_history first, then screen_texts once for each state of the mode.
// screen_texts visits the window in one fixed order and returns (place, text) pairs, so two passes
// can be compared entry by entry. It drives the real window as it goes: tabs, charts, boxes and
// two dialogs. Whatever it opens must be gone at the end, or the next pass would read it as well.
class DiscreetMode : public ServedAppFixture {
protected:
    using Texts = std::vector<std::pair<std::string, QString>>;

    // Every text the window and its boxes show, with where it is.
    Texts screen_texts()
    {
        Texts texts;
        // Empty texts are dropped, so a place with nothing to show leaves no entry at all. The
        // axis and readout checks in the first test rely on that.
        auto add = [&texts](const std::string& where, const QString& text) {
            if (!text.isEmpty())
                texts.emplace_back(where, text);
        };
        root->resize(1000, 700);
        root->show();
        auto* notebook = find<QTabWidget>("notebook");
        // Each tab is brought to the front once and its pending events are handled, so what a tab
        // does on being shown is done before its widgets are read.
        for (int tab = 0; tab < notebook->count(); ++tab) {
            notebook->setCurrentIndex(tab);
            QCoreApplication::processEvents();
        }
        find<QPushButton>("update_chart_button")->click();
        auto* history = find<HistoryTab>("history_frame");
        notebook->setCurrentWidget(history);
        // EXPECT and not ASSERT here and below: a fatal gtest assertion returns without a value,
        // which a function returning Texts cannot do.
        EXPECT_TRUE(wait_until([&] { return !history->holdings().rows.empty(); }));
        auto* period = history->findChild<QComboBox*>(QStringLiteral("history_period"));
        period->setCurrentText(QStringLiteral("All"));
        // QComboBox emits activated only for a choice made by the user, not for setCurrentText, so
        // the signal is sent by hand to have the new period acted on.
        Q_EMIT period->activated(period->currentIndex());
        EXPECT_TRUE(wait_until([&] { return history->canvas() && !history->canvas()->chart()->series().isEmpty(); }));
        // findChildren goes through the whole tree, hidden widgets included, so tabs that are not
        // in front are read too. The place is the object name, which several widgets may share or
        // lack.
        for (QWidget* widget : root->findChildren<QWidget*>()) {
            const std::string where = widget->objectName().toStdString();
            add(where + " tooltip", widget->toolTip());
            if (auto* label = qobject_cast<QLabel*>(widget))
                add(where, label->text());
            if (auto* button = qobject_cast<QAbstractButton*>(widget))
                add(where, button->text());
            // The header of a tree view is itself an item view on the same model, so the cells of
            // one table can be listed more than once. The totals in the first test therefore count
            // texts read, not distinct amounts.
            if (auto* view = qobject_cast<QAbstractItemView*>(widget); view && view->model()) {
                const QAbstractItemModel* model = view->model();
                for (int r = 0; r < model->rowCount(); ++r)
                    for (int c = 0; c < model->columnCount(); ++c)
                        for (int role : {int(Qt::DisplayRole), int(Qt::ToolTipRole)})
                            add(where + " cell", model->index(r, c).data(role).toString());
                for (int c = 0; c < model->columnCount(); ++c)
                    add(where + " heading", model->headerData(c, Qt::Horizontal).toString());
            }
        }
        // Charts: a value axis counts as shown only while its labels may be read.
        for (QChartView* view : root->findChildren<QChartView*>()) {
            // A label format with no conversion in it prints no number at all.
            for (QAbstractAxis* axis : view->chart()->axes(Qt::Vertical)) {
                // The cast is unchecked: it holds only while the vertical axes of the charts here
                // are value axes. A chart with another kind of vertical axis needs a check at this
                // place first.
                const QString format = static_cast<QValueAxis*>(axis)->labelFormat();
                // An empty format means Qt's own number labels, so it counts as readable. "%.0f"
                // gives the entry "labels shown %.0f"; a format of plain text, or hidden labels,
                // gives an empty string, which add drops.
                add("value axis", axis->labelsVisible() && (format.isEmpty() || format.contains(QLatin1Char('%')))
                                      ? QStringLiteral("labels shown ") + format
                                      : QString());
            }
            for (QAbstractSeries* series : view->chart()->series())
                if (auto* pie = qobject_cast<QPieSeries*>(series))
                    for (QPieSlice* slice : pie->slices())
                        add("slice", slice->label());
        }
        add("status line", app->portfolio()->status());
        notebook->setCurrentWidget(history);
        add("history readout", readout(history->chart_area(), history->canvas()));
        auto* charts = find<ChartsTab>("charts_frame");
        notebook->setCurrentWidget(charts);
        add("charts readout", readout(charts->chart_area(), charts->canvas()));
        notebook->setCurrentIndex(0);

        // Opening the details works on the selected row, so the selection comes first. The text is
        // then taken from the last box recorded, which must be the one just opened.
        app->portfolio()->select_only(0);
        app->items().on_item_double_click();
        add("Item Details", prompts.shown.back().text);
        app->exports().show_summary();
        add("Portfolio Summary", prompts.shown.back().text);
        // The sale recorded, opened to be corrected: its amounts are in the fields.
        flush_deletes();
        // Index 0 is the sale that start_with_history recorded; without it there is no sale to
        // open here.
        app->sales().edit_sale(0);
        auto* sale = root->findChild<RecordSaleDialog*>();
        EXPECT_NE(sale, nullptr);
        if (sale) {
            for (QLabel* label : sale->findChildren<QLabel*>())
                add("Record Sale " + label->objectName().toStdString(), label->text());
            // A field holds a bare number, which shows_amount would not recognise. With the code
            // in front, "NZD 40" counts as an amount while "NZD •••••" does not. shown_text is
            // read because text would give the value behind the mask.
            for (const char* field : {"sale_price", "sale_fee"})
                add(std::string("Record Sale ") + field,
                    QStringLiteral("NZD ") + sale->findChild<MaskedField*>(QString::fromLatin1(field))->shown_text());
            sale->close();
        }
        // The holding opened to be edited: what was paid, the fee and the market value.
        app->portfolio()->select_only(0);
        app->items().edit_selected();
        auto* edit = root->findChild<EditItemDialog*>();
        EXPECT_NE(edit, nullptr);
        if (edit) {
            for (const char* field : {"purchase_price", "purchase_fee", "numismatic_value"})
                add(std::string("Edit Item ") + field,
                    QStringLiteral("USD ") + edit->findChild<MaskedField*>(QString::fromLatin1(field))->shown_text());
            edit->close();
            // Both dialogs are children of the window, so one still waiting for deletion would be
            // read by findChildren in the next pass and make the two lists differ.
            flush_deletes();
        }
        return texts;
    }

    // What pointing at the middle of a chart's plot reads.
    QString readout(ChartArea* area, QChartView* canvas)
    {
        root->resize(1000, 700);
        root->show();
        QCoreApplication::processEvents();
        // With no series to point at, the result is an empty string. add drops it, and the first
        // test then reports the readout as missing from the places seen.
        if (!canvas || !canvas->chart() || canvas->chart()->series().isEmpty())
            return {};
        auto* line = qobject_cast<QXYSeries*>(canvas->chart()->series().front());
        if (!line || line->count() == 0)
            return {};
        // Halfway along the line: inside its span whatever the axis.
        const QPointF middle = (line->at(0) + line->at(line->count() - 1)) / 2;
        const QPointF on_chart = canvas->chart()->mapToPosition(middle, line);
        // Three steps of coordinates: series value to chart position, chart to scene, scene to the
        // viewport, which is where a graphics view receives its mouse events.
        const QPoint at = canvas->mapFromScene(canvas->chart()->mapToScene(on_chart));
        // The event is sent straight to the viewport and handled before sendEvent returns, so the
        // readout can be read on the next line without waiting or moving the real pointer.
        QMouseEvent move(QEvent::MouseMove, at, canvas->viewport()->mapToGlobal(at), Qt::NoButton, Qt::NoButton,
                         Qt::NoModifier);
        QCoreApplication::sendEvent(canvas->viewport(), &move);
        const QString text = area->readout_text();
        // The text is taken before the pointer leaves, and the leave event ends the hover so that
        // it does not last into the next readings.
        QEvent leave(QEvent::Leave);
        QCoreApplication::sendEvent(canvas->viewport(), &leave);
        return text;
    }

    void start_with_history()
    {
        // The collection and the server's answers are both in place before start, so the first
        // load and the first requests already find them.
        write_file("bullion_collection.json", kCoins);
        server.set_modes(R"({"GC=F": "ok:2000,null,2100", "NZD=X": "ok:1.6,1.6,1.5", "*": "ok:100,101,102"})");
        start();
        // A failed ASSERT returns from this helper only, not from the test that called it.
        ASSERT_TRUE(wait_until([&] {
            return find<QLabel>("history_status")->text().startsWith(QStringLiteral("📅 Daily price history updated"));
        }));
        // The first cycle of the feed first: its prices would replace these.
        ASSERT_TRUE(wait_until([&] { return find<QLabel>("prices_label")->text() != QStringLiteral("Loading prices..."); }));
        price_cycle(4100.25);
        QThread::msleep(1100);  // the next snapshot a second later: the value chart has a span
        SaleInput sale = nzd_sale(2, 40.0);
        // The fee gives the sale's second amount field a number to show, and so to mask.
        sale.sale_fee = Number::of_real(3.5);
        ASSERT_TRUE(app->collection().record_sale(1, sale, std::time(nullptr)));
        price_cycle(4100.25);
    }
};

// The action is triggered three times: on for the masked pass, off for the comparison with the
// first pass, and on again to see that the choice survives a restart.
TEST_F(DiscreetMode, NoAmountOnAnyScreenAndEverythingBackWhenOff)
{
    start_with_history();
    const Texts before = screen_texts();
    size_t amounts_before = 0;
    for (const auto& [where, text] : before)
        amounts_before += shows_amount(text) ? 1 : 0;
    ASSERT_GT(amounts_before, 30u);  // the check below would see amounts if they were there
    std::set<std::string> seen;
    for (const auto& [where, text] : before)
        seen.insert(where);
    // The charts and their readouts were there to be read.
    for (const char* where : {"value axis", "history readout", "charts readout", "Record Sale sale_price",
                              "Edit Item purchase_fee", "Edit Item numismatic_value"})
        EXPECT_TRUE(seen.contains(where)) << where;

    find<QAction>("discreet_mode_action")->trigger();
    ASSERT_TRUE(app->display().discreet);
    const Texts discreet = screen_texts();
    size_t masks = 0;
    for (const auto& [where, text] : discreet) {
        if (where == "readable_amounts tooltip")
            continue;  // an example of the form, no one's amount
        EXPECT_FALSE(shows_amount(text)) << where << ": " << text.toStdString();
        // The entry for an axis holds a format and not an amount, so shows_amount would miss it.
        // Its mere presence means readable labels, so in discreet mode there must be none.
        EXPECT_NE(where, "value axis") << text.toStdString();
        masks += text.contains(QString::fromUtf8(kAmountMask)) ? 1 : 0;
    }
    // Blank texts would pass the loop above as well; counting the masks shows that amounts were
    // replaced and not just left out.
    EXPECT_GT(masks, 20u);
    // Quantities, weights, purities and dates stay.
    EXPECT_EQ(find<QTreeView>("tree")->model()->index(0, ColumnQuantity).data().toString(), QStringLiteral("2"));

    // Off again: every text exactly as before.
    find<QAction>("discreet_mode_action")->trigger();
    EXPECT_FALSE(app->display().discreet);
    const Texts after = screen_texts();
    EXPECT_EQ(after, before);
    // The comparison above covers order, places and texts but prints both lists whole on failure.
    // This loop names the first pair that differs, and stops at the shorter list when the lengths
    // are unequal.
    for (size_t i = 0; i < std::min(before.size(), after.size()); ++i)
        if (after[i] != before[i]) {
            ADD_FAILURE() << "first difference at " << before[i].first << ": " << before[i].second.toStdString()
                          << " / " << after[i].first << ": " << after[i].second.toStdString();
            break;
        }

    // Kept for the next start.
    find<QAction>("discreet_mode_action")->trigger();
    // Pending saves are completed before the file is read. After that the app and window are
    // discarded, so the second start can only learn the mode from settings.json.
    app->finish_saves();
    EXPECT_NE(read_file("settings.json").find("\"discreet_mode\": true"), std::string::npos);
    app.reset();
    root.reset();
    start();
    EXPECT_TRUE(find<QAction>("discreet_mode_action")->isChecked());
    EXPECT_EQ(find<QLabel>("total_purchase_label")->text(), QStringLiteral("Total Purchase: •••••"));
}

// A masked field shows the same "•••••" whatever it holds, gives its text to
// no copy, and shows it while its eye is pressed; a box that quotes amounts
// masks them too.
// The status line is the whole window's: it shows on every tab, and says
// "🙈 Discreet" while amounts are hidden; a click on it shows them again.
TEST_F(DiscreetMode, TheStatusLineSaysSoOnEveryTabAndAClickEndsIt)
{
    start_with_history();
    auto* sign = find<QToolButton>("discreet_sign");
    EXPECT_FALSE(sign->isVisibleTo(root.get()));
    find<QAction>("discreet_mode_action")->trigger();
    auto* notebook = find<QTabWidget>("notebook");
    for (int tab = 0; tab < notebook->count(); ++tab) {
        notebook->setCurrentIndex(tab);
        EXPECT_TRUE(sign->isVisibleTo(root.get())) << tab;
        EXPECT_TRUE(find<QLabel>("status_line")->isVisibleTo(root.get())) << tab;
    }
    sign->click();
    EXPECT_FALSE(app->display().discreet);
    EXPECT_FALSE(find<QAction>("discreet_mode_action")->isChecked());
    EXPECT_FALSE(sign->isVisibleTo(root.get()));
}

// A masked field shows the same "•••••" whatever it holds, gives its text to
// no copy, and shows it while its eye is pressed; a box that quotes amounts
// masks them too.
TEST_F(DiscreetMode, MaskedFieldsHideTheLengthAndShowOnDemand)
{
    start_with_history();
    find<QAction>("discreet_mode_action")->trigger();
    app->portfolio()->select_only(0);
    app->items().edit_selected();
    auto* edit = root->findChild<EditItemDialog*>();
    ASSERT_NE(edit, nullptr);
    auto* fee = edit->findChild<MaskedField*>(QStringLiteral("purchase_fee"));
    ASSERT_NE(fee, nullptr);
    // One character and eleven must look the same: the mask has five dots for both, so it tells
    // nothing about the size of the amount.
    for (const char* typed : {"1", "12345678.90"}) {
        fee->setText(QString::fromLatin1(typed));
        EXPECT_EQ(fee->shown_text(), QString::fromUtf8(kAmountMask)) << typed;
        EXPECT_EQ(fee->echoMode(), QLineEdit::Password);  // nothing to copy or read aloud
    }
    auto* eye = edit->findChild<QToolButton*>(QStringLiteral("purchase_fee_eye"));
    ASSERT_NE(eye, nullptr);
    // Each click flips the field: the first shows the last text typed, the second masks it again.
    eye->click();
    EXPECT_EQ(fee->shown_text(), QStringLiteral("12345678.90"));
    eye->click();
    EXPECT_EQ(fee->shown_text(), QString::fromUtf8(kAmountMask));
    edit->close();
    flush_deletes();

    // One piece at 10.00 against a fee of 500. The second argument alone decides the masking:
    // passing false gives the plain amounts although the app is in discreet mode here.
    SaleInput sale = nzd_sale(1, 10.0);
    sale.sale_fee = Number::of_real(500);
    EXPECT_EQ(fee_over_proceeds(sale, true),
              "The fee (••••• NZD) is larger than the proceeds (••••• NZD). Record it anyway?");
    EXPECT_EQ(fee_over_proceeds(sale, false),
              "The fee (500.00 NZD) is larger than the proceeds (10.00 NZD). Record it anyway?");
}

// An export while amounts are masked asks once, then writes them all.
TEST_F(DiscreetMode, ExportsAskOnceAndKeepTheirAmounts)
{
    write_file("bullion_collection.json", kCoins);
    start();
    app->settings().set_discreet_mode(true);
    const std::string report = (dir.path() / "report.txt").string();
    // Attempt 0 is asked and answered No, so no file appears. Attempt 1 is asked again, as a No
    // does not settle the question, and answered Yes. Attempt 2 is not asked and exports at once.
    for (int attempt = 0; attempt < 3; ++attempt) {
        flush_deletes();
        app->exports().show_export_dialog();
        prompts.files = {QString::fromStdString(report)};
        prompts.answers = {attempt > 0};
        // The count before the click is the index of the first box the click raises. It is
        // compared with the new size first, so shown[boxes] is not read when no box came up.
        const size_t boxes = prompts.shown.size();
        root->findChild<ExportDialog*>()->findChild<QPushButton*>(QStringLiteral("export_text_button"))->click();
        const bool asked = prompts.shown.size() > boxes && prompts.shown[boxes].title == QStringLiteral("Discreet Mode");
        EXPECT_EQ(asked, attempt < 2) << attempt;
        if (asked) {
            EXPECT_EQ(prompts.shown[boxes].text, QStringLiteral("Discreet mode hides amounts on screen only. The file "
                                                               "will contain them. Export anyway?"));
        }
        EXPECT_EQ(std::filesystem::exists(report), attempt > 0) << attempt;
    }
    EXPECT_NE(read_file(report).find("Purchase Price: $"), std::string::npos);
    EXPECT_EQ(read_file(report).find(kAmountMask), std::string::npos);
}

}  // namespace
}  // namespace velmora::test
