// SPDX-License-Identifier: GPL-3.0-or-later
// The collection table as it reads: alignment, widths, cut texts.
#include <QDialog>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QHelpEvent>
#include <QTest>
#include <QToolTip>
#include <QTreeView>

#include "gui/app_fixture.h"
#include "views/total_label.h"
#include "views/cut_text_tooltips.h"
#include "views/portfolio_tab.h"
#include "present/portfolio_contents.h"

namespace velmora::test {
namespace {

// Checks how the collection table and its surroundings are laid out in a real, shown window. The
// fixture loads these two holdings, starts the application and keeps a pointer to the table; the
// tests then resize the window, let the event loop apply the layout, and measure columns, buttons,
// labels and dialogs. The first holding's purity of 0.58 gives a text too long for its column, and
// the second is the one picked out by selection.
const char* kTwo = R"([
  {"id": 1, "name": "US Coin", "metal_type": "Gold", "quantity": 2, "weight": 31.1, "purity": 0.58,
   "purchase_price": 100, "purchase_currency": "USD", "date_added": "2024-01-15 10:30:00"},
  {"id": 2, "name": "Bar", "metal_type": "Silver", "weight": 1000.0, "purity": 0.999, "purchase_price": 1200.0,
   "date_added": "2024-01-16 11:00:00"}
])";

// The holdings are written before start() so that they are loaded with the application, and the
// window is shown because the tests measure sizes that a hidden window need not have settled.
class TableLayout : public AppFixture {
protected:
    void SetUp() override
    {
        write_file("bullion_collection.json", kTwo);
        start();
        root->show();
        tree = find<QTreeView>("tree");
    }
    // Owned by the window and set in SetUp, once start() has built the widgets.
    QTreeView* tree = nullptr;
};

TEST_F(TableLayout, NumbersAreRightAlignedAndTextsLeft)
{
    const struct {
        int column;
        Qt::Alignment horizontal;
    } cases[] = {
        {ColumnId, Qt::AlignLeft},        {ColumnType, Qt::AlignLeft},      {ColumnName, Qt::AlignLeft},
        {ColumnQuantity, Qt::AlignRight}, {ColumnWeight, Qt::AlignRight},   {ColumnPurity, Qt::AlignRight},
        {ColumnPurchase, Qt::AlignRight}, {ColumnCurrent, Qt::AlignRight},  {ColumnGain, Qt::AlignRight},
        {ColumnInvoice, Qt::AlignLeft},   {ColumnDateAdded, Qt::AlignLeft},
    };
    for (const auto& c : cases) {
        // The role holds the alignment flags as an integer. A cell without the role would read as
        // 0, which matches neither left nor right, so a forgotten column fails too.
        const auto cell = Qt::Alignment(tree->model()->index(0, c.column).data(Qt::TextAlignmentRole).toInt());
        const auto heading =
            Qt::Alignment(tree->model()->headerData(c.column, Qt::Horizontal, Qt::TextAlignmentRole).toInt());
        // The mask drops the vertical flags, which may be set alongside the horizontal one.
        EXPECT_EQ(cell & Qt::AlignHorizontal_Mask, c.horizontal) << c.column;
        EXPECT_EQ(heading & Qt::AlignHorizontal_Mask, c.horizontal) << c.column;
    }
    // 0.58 * 100 in double arithmetic is just under 58, and the table shows the number without
    // rounding it.
    EXPECT_EQ(tree->model()->index(0, ColumnPurity).data().toString(), QStringLiteral("57.99999999999999%"));
}

TEST_F(TableLayout, NameTakesTheSpareWidthSoTheTableFillsItsFrame)
{
    // Showing and resizing only queue part of the layout work; the section sizes are final once
    // the events have run.
    QCoreApplication::processEvents();
    int total = 0;
    for (int column = 0; column < PortfolioColumnCount; ++column)
        total += tree->header()->sectionSize(column);
    // An exact sum means neither an empty strip at the right nor a horizontal scroll bar.
    EXPECT_EQ(total, tree->viewport()->width());
    EXPECT_GT(tree->header()->sectionSize(ColumnName), 200);
    EXPECT_EQ(tree->header()->sectionSize(ColumnPurity), 80);  // the others keep their widths
    // On a narrow window the name keeps its own width and the table scrolls.
    root->resize(1000, 700);
    QCoreApplication::processEvents();
    EXPECT_EQ(tree->header()->sectionSize(ColumnName), 200);
}

TEST_F(TableLayout, CutCellShowsItsWholeTextAsTooltip)
{
    // The cast gives null if the table has been handed some other delegate, which would leave cut
    // texts without their tooltip.
    auto* delegate = qobject_cast<CutTextTooltips*>(tree->itemDelegate());
    ASSERT_NE(delegate, nullptr);
    // Builds the option much as the view does when painting: fonts from the viewport, then the
    // cell's own rectangle in place of the whole viewport that initFrom sets.
    auto cut = [&](int row, int column) {
        QStyleOptionViewItem option;
        option.initFrom(tree->viewport());
        option.widget = tree;
        option.rect = tree->visualRect(tree->model()->index(row, column));
        return delegate->text_is_cut(option, tree->model()->index(row, column));
    };
    EXPECT_TRUE(cut(0, ColumnPurity));    // 57.99999999999999% in 80 pixels
    EXPECT_FALSE(cut(1, ColumnPurity));   // 99.9%
    EXPECT_FALSE(cut(0, ColumnName));

    const QRect cell = tree->visualRect(tree->model()->index(0, ColumnPurity));
    // Item views handle tooltips on their viewport, so the event goes there with a local position
    // to find the cell and a global one to place the tip.
    QHelpEvent help(QEvent::ToolTip, cell.center(), tree->viewport()->mapToGlobal(cell.center()));
    QCoreApplication::sendEvent(tree->viewport(), &help);
    EXPECT_TRUE(QToolTip::isVisible());
    EXPECT_EQ(QToolTip::text(), QStringLiteral("57.99999999999999%"));
}

TEST_F(TableLayout, DoubleClickOnAHeadingShowsTheRowSelectedBefore)
{
    // Row 1 is the Bar. The double click lands on a heading, not on a row, so the details can come
    // only from this selection.
    tree->selectionModel()->select(tree->model()->index(1, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
    Q_EMIT tree->header()->sectionDoubleClicked(ColumnPurity);
    ASSERT_FALSE(prompts.shown.empty());
    EXPECT_EQ(prompts.shown.back().title, QStringLiteral("Item Details"));
    EXPECT_TRUE(prompts.shown.back().text.contains(QStringLiteral("Bar"))) << prompts.shown.back().text.toStdString();

    // Emptied so that the last check sees only what the second double click shows, which must be
    // nothing.
    prompts.shown.clear();
    tree->clearSelection();
    Q_EMIT tree->header()->sectionDoubleClicked(ColumnPurity);
    EXPECT_TRUE(prompts.shown.empty());
}

TEST_F(TableLayout, WindowIsUsableAt1000By700AndAtScaleTwo)
{
    // 960 x 600 is what a 1920 x 1200 screen offers at a scale factor of 2.
    for (const QSize size : {QSize(1000, 700), QSize(960, 600)}) {
        root->resize(size);
        QCoreApplication::processEvents();
        // A window will not shrink below its layout's minimum size, so equality proves the
        // contents fit the requested size.
        EXPECT_EQ(root->size(), size);
        std::vector<QRect> buttons;
        for (QPushButton* button : app->portfolio()->findChildren<QPushButton*>()) {
            if (!button->objectName().endsWith(QStringLiteral("_button")) || button->parentWidget() == nullptr ||
                !button->isVisibleTo(root.get()))
                continue;  // the empty table's buttons are hidden while it holds items
            // Positions are mapped to the window, since buttons with different parents have no
            // common coordinates otherwise.
            const QRect place(button->mapTo(root.get(), QPoint(0, 0)), button->size());
            EXPECT_TRUE(root->rect().contains(place)) << button->objectName().toStdString();
            // Each button is compared with those placed before it, which covers every pair once.
            for (const QRect& other : buttons)
                EXPECT_FALSE(other.intersects(place)) << button->objectName().toStdString();
            buttons.push_back(place);
        }
        // Fixes the number of buttons that passed the filter, so a renamed or hidden button cannot
        // make the checks above pass by being skipped.
        EXPECT_EQ(buttons.size(), 9u);
        EXPECT_GT(tree->viewport()->height(), 3 * tree->sizeHintForRow(0));  // rows still show
        // A total is broken, if at all, only after its colon: the amount stays whole with its signs.
        const TotalLabel probe(QStringLiteral("Total Gain/Loss: $+2347.24"));
        // Ten pixels is too narrow even for the amount, yet the text is split in two and no
        // further.
        EXPECT_EQ(probe.lines_at(10), (QStringList{QStringLiteral("Total Gain/Loss:"), QStringLiteral("$+2347.24")}));
        EXPECT_EQ(probe.lines_at(100000), QStringList{probe.text()});
        for (const char* name : {"total_purchase_label", "total_current_label", "total_gain_label", "gold_total_label",
                                 "silver_total_label"}) {
            auto* total = root->findChild<TotalLabel*>(QString::fromLatin1(name));
            ASSERT_NE(total, nullptr) << name;
            const QStringList lines = total->lines();
            // The part after the colon and its space, such as "$+2347.24" in the probe above.
            const QString amount = total->text().mid(total->text().indexOf(QStringLiteral(": ")) + 2);
            EXPECT_TRUE(lines == QStringList{total->text()} || lines.last() == amount) << lines.join(u'|').toStdString();
            // A label that breaks into two lines needs the height for both, or the amount would be
            // clipped.
            EXPECT_GE(total->height(), total->heightForWidth(total->width())) << name;
            EXPECT_TRUE(root->rect().contains(QRect(total->mapTo(root.get(), QPoint(0, 0)), total->size()))) << name;
        }
    }
}

TEST_F(TableLayout, DialogsStayOnTheScreen)
{
    root->resize(1000, 700);
    root->move(1500, 900);  // mostly off the screen's bottom right
    app->items().show_add_dialog();
    auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
    ASSERT_NE(dialog, nullptr);
    // The available area leaves out panels and task bars, and the frame geometry counts the title
    // bar, so the whole dialog must be within reach.
    const QRect screen = root->screen()->availableGeometry();
    EXPECT_TRUE(screen.contains(dialog->frameGeometry())) << dialog->frameGeometry().x() << "," << dialog->frameGeometry().width();
    dialog->close();
}

}  // namespace
}  // namespace velmora::test
