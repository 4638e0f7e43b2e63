// SPDX-License-Identifier: GPL-3.0-or-later
#include "views/history_tab.h"

#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QSplitter>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>

#include "views/chart_area.h"
#include "views/fitting_scroll_area.h"
#include "widgets/emoji_fonts.h"
#include "present/history_charts.h"
#include "views/ledger_table_model.h"
#include "widgets/plain_text.h"
#include "views/sampled_widths.h"

namespace velmora {

// Builds the whole page inside a scroll area: the controls on top, then a splitter with the chart
// above the summary and tables. The tables start empty and are filled by the show_ methods.
// choice_changed is copied into both selector handlers and called without a check, so it must hold
// a function.
HistoryTab::HistoryTab(std::function<void()> choice_changed, QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("history_frame"));
    // Scrolls only in a window shorter than the chart, the totals and a few table rows.
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* scroll = new FittingScrollArea(this);
    outer->addWidget(scroll);
    auto* content = new QWidget(scroll);
    auto* page = new QVBoxLayout(content);
    page->setContentsMargins(10, 10, 10, 10);

    auto* controls = new QGroupBox(QStringLiteral("History Controls"), this);
    auto* row = new QHBoxLayout(controls);
    row->setContentsMargins(10, 10, 10, 10);
    auto* view_label = plain_label(QStringLiteral("Show:"), controls);
    view_label->setFont(arial_font(10, true));
    row->addWidget(view_label);
    view_ = new QComboBox(controls);
    view_->setObjectName(QStringLiteral("history_view"));
    // view() and period() return the entry's text, so these strings are the values callers compare
    // with, not just labels.
    for (const char* view : kHistoryViews)
        view_->addItem(QString::fromLatin1(view));
    view_->setMinimumContentsLength(18);
    row->addWidget(view_);
    row->addSpacing(20);
    row->addWidget(plain_label(QStringLiteral("Period:"), controls));
    period_ = new QComboBox(controls);
    period_->setObjectName(QStringLiteral("history_period"));
    for (const char* period : kHistoryPeriods)
        period_->addItem(QString::fromLatin1(period));
    // Selects by text; if no entry matches, the first one stays selected.
    period_->setCurrentText(QStringLiteral("1 Year"));
    period_->setMinimumContentsLength(10);
    row->addWidget(period_);
    row->addSpacing(20);
    state_ = plain_label(QString(), controls);
    state_->setObjectName(QStringLiteral("history_state"));
    state_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // The text's length has no say in the width: the label takes what the row has left, and a long
    // state cannot widen the page.
    state_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    row->addWidget(state_, 1);
    page->addWidget(controls);

    // activated comes only from the user, so setting a selector in code does not run
    // choice_changed. It also comes when the entry already shown is picked again.
    connect(view_, &QComboBox::activated, this, [choice_changed](int) { choice_changed(); });
    connect(period_, &QComboBox::activated, this, [choice_changed](int) { choice_changed(); });

    auto* split = new QSplitter(Qt::Vertical, this);
    chart_area_ = new ChartArea(split);
    // The collection's total above the tables, always in view however few rows fit.
    auto* below = new QWidget(split);
    auto* below_layout = new QVBoxLayout(below);
    below_layout->setContentsMargins(0, 4, 0, 0);
    summary_ = plain_label(QString(), below);
    summary_->setObjectName(QStringLiteral("history_summary"));
    summary_->setFont(arial_font(10, true));
    // As with the state label, a long summary is cut instead of widening the page; show_rows puts
    // the full text in the tooltip.
    summary_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    below_layout->addWidget(summary_);
    tables_ = new QTabWidget(below);
    below_layout->addWidget(tables_, 1);
    tables_->setObjectName(QStringLiteral("history_tables"));
    table_ = ledger_table(QStringLiteral("history_table"), 130);
    tables_->addTab(table_, QStringLiteral("Holdings"));
    metals_ = ledger_table(QStringLiteral("metal_summary_table"), 120);
    tables_->addTab(metals_, QStringLiteral("By Metal"));
    locations_ = ledger_table(QStringLiteral("location_summary_table"), 120);
    tables_->addTab(locations_, QStringLiteral("📦 By Location"));
    sales_ = ledger_table(QStringLiteral("sales_table"), 110);
    // Makes the table emit customContextMenuRequested rather than handle the right click itself.
    sales_->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(sales_, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
        // The position is in viewport coordinates, as rowAt expects and as the mapping to the
        // screen below assumes. Below the last row rowAt gives -1, and no menu is asked for.
        const int clicked = sales_->rowAt(at.y());
        if (clicked < 0)
            return;
        // The row alone, whatever keys are held.
        sales_->selectionModel()->select(sales_->model()->index(clicked, 0),
                                         QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        // Sent after the selection has changed, so a slot that calls selected_sale sees the new
        // selection and not the former one.
        Q_EMIT sales_menu_requested(clicked, sales_->viewport()->mapToGlobal(at));
    });
    tables_->addTab(sales_, QStringLiteral("Sales"));
    split->addWidget(chart_area_);
    split->addWidget(below);
    // Index 0 is the chart and 1 the summary with the tables. The factors share out later changes
    // in height: of 50 extra pixels about 30 go to the chart.
    split->setStretchFactor(0, 3);
    split->setStretchFactor(1, 2);
    split->setSizes({3000, 2000});  // shared in this ratio, whatever the window's size
    // Neither part can be dragged down to nothing.
    split->setChildrenCollapsible(false);
    page->addWidget(split, 1);
    // Done last, once the content has its layout; the scroll area then owns the content.
    scroll->setWidget(content);
}

QString HistoryTab::view() const { return view_->currentText(); }
QString HistoryTab::period() const { return period_->currentText(); }
void HistoryTab::show_chart(std::function<QChart*()> draw, ChartArea::Readout readout)
{
    chart_area_->show_chart(std::move(draw), std::move(readout));
}
QChartView* HistoryTab::canvas() const { return chart_area_->canvas(); }
// Makes an empty, read-only table with a LedgerTableModel of its own. model_of relies on that
// model type, so the page's tables must all come from here.
QTableView* HistoryTab::ledger_table(const QString& name, int column_width)
{
    auto* table = new QTableView(this);
    table->setObjectName(name);
    // setModel does not take ownership; having the table as parent is what frees the model. It
    // also creates the selection model that the sales menu and selected_sale use.
    table->setModel(new LedgerTableModel(table));
    // selected_sale counts rows selected in full, which a click on a single cell gives only with
    // this behaviour.
    table->setSelectionBehavior(QAbstractItemView::SelectRows);
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table->verticalHeader()->setVisible(false);
    table->verticalHeader()->setDefaultSectionSize(22);
    table->horizontalHeader()->setDefaultSectionSize(column_width);
    table->setAlternatingRowColors(true);
    return table;
}

namespace {

// An unchecked cast: it holds only while the view has its LedgerTableModel set directly. A sorting
// proxy in between would make it undefined behaviour.
LedgerTableModel* model_of(QTableView* table) { return static_cast<LedgerTableModel*>(table->model()); }

// The names take the spare width; the numbers keep theirs.
void show_in(QTableView* table, TableContents contents)
{
    // The contents go in first, because the column widths are then worked out from the model's new
    // rows.
    model_of(table)->set_contents(std::move(contents));
    size_columns_from_sample(table, *model_of(table));
}

}  // namespace

// Fills the Holdings table and the summary line together, so that the totals shown belong to the
// rows below them.
void HistoryTab::show_rows(std::vector<HistoryRow> rows, const std::string& summary)
{
    show_in(table_, holdings_contents(std::move(rows)));
    summary_->setText(QString::fromStdString(summary));
    // Repeats the summary, which the label may have cut, and adds after a blank line what the
    // totals are based on.
    summary_->setToolTip(plain_tooltip(summary_->text() + QStringLiteral("\n\n") +
                                       QString::fromUtf8(kHistoryTotalsBasis)));
}

void HistoryTab::show_metals(TableContents contents) { show_in(metals_, std::move(contents)); }
void HistoryTab::show_locations(TableContents contents) { show_in(locations_, std::move(contents)); }
void HistoryTab::show_sales(TableContents contents) { show_in(sales_, std::move(contents)); }
// This and the three getters below return references into the models, so a caller that needs the
// figures after the next show_ call must take a copy.
const TableContents& HistoryTab::holdings() const { return model_of(table_)->contents(); }
const TableContents& HistoryTab::metals() const { return model_of(metals_)->contents(); }
const TableContents& HistoryTab::locations() const { return model_of(locations_)->contents(); }
const TableContents& HistoryTab::sales() const { return model_of(sales_)->contents(); }
// With five rows, 0 to 4 are looked up and anything else gives nullopt. The negative test comes
// before the cast, which would turn -1 into a huge index. A row without a record also gives
// nullopt.
std::optional<size_t> HistoryTab::sale_at(int row) const
{
    const std::vector<TableRow>& rows = sales().rows;
    if (row < 0 || static_cast<size_t>(row) >= rows.size())
        return std::nullopt;
    return rows[static_cast<size_t>(row)].record;
}

// Gives a sale only when exactly one row is selected; none or several give nullopt. The view's row
// number serves directly as the index into the contents, as no proxy reorders the rows.
std::optional<size_t> HistoryTab::selected_sale() const
{
    const QModelIndexList chosen = sales_->selectionModel()->selectedRows();
    return chosen.size() == 1 ? sale_at(chosen.front().row()) : std::nullopt;
}

void HistoryTab::set_state(const QString& text) { state_->setText(text); }
QString HistoryTab::state() const { return state_->text(); }

}  // namespace velmora
