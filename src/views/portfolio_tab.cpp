// SPDX-License-Identifier: GPL-3.0-or-later
#include "views/portfolio_tab.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPushButton>
#include <QScrollBar>
#include <QToolButton>
#include <QTreeView>
#include <QVBoxLayout>

#include <algorithm>
#include <set>

#include "widgets/dialog_support.h"
#include "prices/currency.h"
#include "views/cut_text_tooltips.h"
#include "views/fitting_scroll_area.h"
#include "views/flow_layout.h"
#include "views/portfolio_model.h"
#include "widgets/emoji_fonts.h"
#include "views/empty_state.h"
#include "widgets/plain_text.h"
#include "views/total_label.h"
#include "present/empty_states.h"

namespace velmora {
namespace {

// The object name is what findChild and style sheet selectors match, so renaming a label here also
// breaks any lookup by its old name.
QLabel* make_label(const QString& name, const QString& text, const QFont& font, QWidget* parent)
{
    auto* label = plain_label(text, parent);
    label->setObjectName(name);
    label->setFont(font);
    return label;
}

// The model holds a pointer to its record list, not a copy, so an empty table also needs a list
// that stays alive. A function-local static lasts until the program ends; a temporary would leave
// the model pointing at freed memory.
const RecordList& no_items()
{
    static const RecordList none;
    return none;
}

}  // namespace

// Builds the page from top to bottom. The button row stays empty until add_action_button fills it,
// and the totals show placeholder texts until the first show_contents. Every widget gets a parent
// here, so Qt deletes them with the page and the raw pointers in the class own nothing.
PortfolioTab::PortfolioTab(const std::string& currency, const MoneyFormat& money, QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("main_frame"));
    auto* grid = new QVBoxLayout(this);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setSpacing(10);
    // The title, prices and buttons scroll when the window is short (a small
    // screen, a scale factor of 2): the table, the totals and the status line
    // always keep their room.
    auto* top = new QWidget(this);
    auto* top_layout = new QVBoxLayout(top);
    top_layout->setContentsMargins(0, 0, 0, 0);
    top_layout->setSpacing(10);
    top_layout->addWidget(build_header(currency));
    top_layout->addWidget(build_price_frame());
    auto* buttons = new QWidget(top);
    // Centred, 5 pixels on both sides of each button; on a narrow window
    // the row wraps.
    button_row_ = new FlowLayout(buttons, 10);
    top_layout->addWidget(buttons);
    auto* top_scroll = new FittingScrollArea(this);
    top_scroll->setObjectName(QStringLiteral("portfolio_top"));
    top_scroll->setWidget(top);
    // Maximum makes the size hint the upper limit: the top part may shrink and scroll, but it does
    // not take spare height from the table.
    top_scroll->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Maximum);
    // Two lines of text are the least the top part can be squeezed to, so there is still something
    // to see and scroll.
    top_scroll->setMinimumHeight(fontMetrics().height() * 2);
    grid->addWidget(top_scroll);

    // The only entry with a stretch factor, so extra window height goes to the table rather than
    // to the totals or the status line.
    grid->addWidget(build_collection_frame(money), 1);
    grid->addWidget(build_totals_frame());

    status_label_ = plain_label(QString(), this);
    status_label_->setObjectName(QStringLiteral("status_line"));
    status_label_->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    status_label_->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    // A long status text is cut at the window's edge, never widens it.
    status_label_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    // What a change did always keeps room beside the side texts, which are cut first.
    status_label_->setMinimumWidth(fontMetrics().averageCharWidth() * 40);
    // The daily archive's news sits at the right end of the status line, so
    // that it never replaces what the line says about prices and saves.
    history_status_ = plain_label(QString(), this);
    history_status_->setObjectName(QStringLiteral("history_status"));
    history_status_->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    history_status_->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    // At most a third of the line; a longer text is cut and shown whole as its tooltip.
    history_status_->setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Preferred);
    history_status_->setMaximumWidth(460);
    // A narrow window cuts the side texts rather than widen itself for them.
    history_status_->setMinimumWidth(fontMetrics().averageCharWidth() * 12);
    // Hidden explicitly, so showing the parent does not bring up an empty sunken box;
    // set_history_status makes it visible once there is a text.
    history_status_->hide();
    rates_status_ = plain_label(QString(), this);
    rates_status_->setObjectName(QStringLiteral("rates_status"));
    rates_status_->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    rates_status_->hide();
    rates_status_->setMinimumWidth(fontMetrics().averageCharWidth() * 12);
    // "🙈 Discreet" while amounts are masked; a click shows them again.
    discreet_sign_ = new QToolButton(this);
    discreet_sign_->setObjectName(QStringLiteral("discreet_sign"));
    discreet_sign_->setText(QStringLiteral("🙈 Discreet"));
    discreet_sign_->setToolTip(QStringLiteral("Amounts are hidden on screen: click to show them"));
    discreet_sign_->setAutoRaise(true);
    discreet_sign_->hide();
    // The click is only passed on as a signal. The sign stays until show_discreet(false) is
    // called, so it keeps matching what the rest of the program has decided.
    connect(discreet_sign_, &QToolButton::clicked, this, &PortfolioTab::discreet_off_asked);
    // The status line belongs to the whole window, below every tab (status_row).
    status_row_ = new QWidget(this);
    auto* status_row = new QHBoxLayout(status_row_);
    status_row->setContentsMargins(0, 0, 0, 0);
    status_row->setSpacing(4);
    status_row->addWidget(discreet_sign_);
    status_row->addWidget(status_label_, 1);
    status_row->addWidget(rates_status_);
    status_row->addWidget(history_status_);
    for (QWidget* w : {static_cast<QWidget*>(discreet_sign_), static_cast<QWidget*>(status_label_),
                       static_cast<QWidget*>(rates_status_), static_cast<QWidget*>(history_status_)})
        w->setParent(status_row_);
    // The row starts at the foot of this page, but a window that puts status_row() into another
    // layout moves it there. The labels travel with it as its children, so set_status and the
    // other setters work wherever the row stands.
    grid->addWidget(status_row_);
}

// Changes the sign only. Whether the amounts are masked comes with the MoneyFormat in the contents
// given to show_contents, so the two have to be switched together.
void PortfolioTab::show_discreet(bool on) { discreet_sign_->setVisible(on); }

QWidget* PortfolioTab::build_header(const std::string& currency)
{
    auto* header = new QWidget(this);
    auto* row = new QHBoxLayout(header);
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(make_label(QStringLiteral("title_label"), QStringLiteral("🏦 Velmora"), arial_font(20, true), header));
    row->addStretch(1);
    row->addWidget(make_label(QStringLiteral("currency_caption"), QStringLiteral("Currency:"), arial_font(10, true), header));
    row->addSpacing(5);

    currency_combo_ = new QComboBox(header);
    currency_combo_->setObjectName(QStringLiteral("currency_var"));
    for (const char* code : kCurrencyCodes)
        currency_combo_->addItem(QString::fromLatin1(code));
    // The combo box is not editable, so a code missing from the list changes nothing and the first
    // entry stays selected. Setting it from code does not emit activated, so filling the box never
    // looks like a user's choice.
    currency_combo_->setCurrentText(QString::fromStdString(currency));
    // Together with the size policy below, this sets the width from eight characters instead of
    // measuring the entries.
    currency_combo_->setMinimumContentsLength(8);
    currency_combo_->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    // activated, not currentTextChanged: choosing the shown entry again counts too.
    connect(currency_combo_, &QComboBox::activated, this,
            [this](int) { Q_EMIT currency_chosen(currency_combo_->currentText()); });
    row->addWidget(currency_combo_);
    return header;
}

// Both labels are filled later and from different places: the prices by show_prices, the
// statistics by show_totals. The price text takes the spare width and wraps, while the statistics
// keep their own width at the right.
QWidget* PortfolioTab::build_price_frame()
{
    auto* frame = new QGroupBox(QStringLiteral("📈 Live Metal Prices (Auto-refresh every 10 seconds)"), this);
    auto* row = new QHBoxLayout(frame);
    row->setContentsMargins(10, 10, 10, 10);
    prices_label_ = make_label(QStringLiteral("prices_label"), QStringLiteral("Loading prices..."), arial_font(11, true), frame);
    prices_label_->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    prices_label_->setWordWrap(true);
    row->addWidget(prices_label_, 1);
    stats_label_ = make_label(QStringLiteral("stats_label"), QString(), arial_font(10, false), frame);
    row->addWidget(stats_label_);
    return frame;
}

// The order matters: the header has no sections to size, and the tree no selection model, until
// setModel has run, and keep_five_rows_in_view reads both the model and the tree.
QWidget* PortfolioTab::build_collection_frame(const MoneyFormat& money)
{
    auto* frame = new QGroupBox(QStringLiteral("💰 Your Bullion Collection (Click and drag to reorder items)"), this);
    auto* box = new QVBoxLayout(frame);
    box->setContentsMargins(10, 10, 10, 10);

    model_ = new PortfolioModel(this);
    tree_ = new QTreeView(frame);
    tree_->setObjectName(QStringLiteral("tree"));
    // Gives the model its money format and a valid, empty record list before the view can ask it
    // for anything.
    model_->set_rows({}, no_items(), money);
    tree_->setModel(model_);
    tree_->setRootIsDecorated(false);
    tree_->setItemsExpandable(false);
    tree_->setUniformRowHeights(true);
    keep_five_rows_in_view();
    // A row's height is known once there is one (an emoji may make it taller than a line of text).
    connect(model_, &QAbstractItemModel::modelReset, this, &PortfolioTab::keep_five_rows_in_view);
    connect(model_, &QAbstractItemModel::rowsInserted, this, &PortfolioTab::keep_five_rows_in_view);
    tree_->setAllColumnsShowFocus(true);
    tree_->setSelectionMode(QAbstractItemView::ExtendedSelection);
    tree_->setSelectionBehavior(QAbstractItemView::SelectRows);
    // With the bar always there, the viewport keeps its width when the rows outgrow the table, so
    // the name column does not jump as items come and go.
    tree_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // The spare width goes to the name column through fit_name_column; a stretched last section
    // would compete for it.
    tree_->header()->setStretchLastSection(false);
    for (int column = 0; column < PortfolioColumnCount; ++column)
        tree_->header()->resizeSection(column, kPortfolioColumns[static_cast<size_t>(column)].width);
    // A view does not take ownership of its delegate, so the tree is passed as the parent that
    // deletes it.
    tree_->setItemDelegate(new CutTextTooltips(tree_));
    // A double-click on a heading shows the details of the row selected before.
    connect(tree_->header(), &QHeaderView::sectionDoubleClicked, this, [this](int) { Q_EMIT left_double_clicked(); });
    // Two filters are needed because a scrolling view gets its mouse and resize events on the
    // viewport, but its key presses on the view itself. The eventFilter method tells them apart by
    // the watched object.
    tree_->viewport()->installEventFilter(this);
    tree_->installEventFilter(this);
    box->addWidget(tree_);
    empty_state_ = new EmptyState(tree_, QString::fromUtf8(kNoHoldingsYet), QStringLiteral("empty_portfolio"));
    return frame;
}

// Five rows stay in view however short the window is, and no more than
// five are asked of the window.
void PortfolioTab::keep_five_rows_in_view()
{
    const int line = fontMetrics().height();
    // An empty table has no row to measure, so a line of text stands in. With a 16 pixel line and
    // a 20 pixel first row the result is 20; with no rows it is 16.
    const int row = model_->rowCount() > 0 ? std::max(line, tree_->sizeHintForRow(0)) : line;
    // Counts all that takes height besides the rows. A 24 pixel header, five 20 pixel rows, a 14
    // pixel scroll bar and a 1 pixel frame give 24 + 100 + 14 + 2 = 140. The horizontal bar is
    // counted even while hidden, so its appearance does not cover the fifth row.
    tree_->setMinimumHeight(tree_->header()->sizeHint().height() + 5 * row +
                            tree_->horizontalScrollBar()->sizeHint().height() + 2 * tree_->frameWidth());
}

void PortfolioTab::set_empty_actions(std::function<void()> add_first_item, std::function<void()> load_sample_data)
{
    empty_state_->add_button(QString::fromUtf8(kAddFirstItem), QStringLiteral("add_first_item_button"),
                             std::move(add_first_item));
    empty_state_->add_button(QString::fromUtf8(kLoadSampleData), QStringLiteral("load_sample_data_button"),
                             std::move(load_sample_data));
}

QWidget* PortfolioTab::build_totals_frame()
{
    auto* frame = new QGroupBox(QStringLiteral("💰 Portfolio Totals"), this);
    auto* grid = new QGridLayout(frame);
    grid->setContentsMargins(10, 10, 10, 10);
    grid->setVerticalSpacing(5);
    const QFont bold12 = arial_font(12, true);
    // Each entry holds a reference to one of the class's label pointers, so the assignment in the
    // loop fills the member itself. The gain's colour is only a start value, as show_totals sets
    // or clears it each time.
    const struct {
        QLabel*& label;
        const char* name;
        const char* text;
        const char* colour;
    } totals[] = {
        {total_purchase_label_, "total_purchase_label", "Total Purchase: $0.00", "blue"},
        {total_current_label_, "total_current_label", "Total Current: $0.00", "green"},
        {total_gain_label_, "total_gain_label", "Total Gain/Loss: $0.00", "red"},
        {gold_total_label_, "gold_total_label", "Gold Total: $0.00", "#B8860B"},
        {silver_total_label_, "silver_total_label", "Silver Total: $0.00", "#696969"},
    };
    int column = 0;
    for (const auto& t : totals) {
        // A narrow window puts the amount on a second line, never part of it.
        auto* label = new TotalLabel(QString::fromLatin1(t.text), frame);
        label->setTextFormat(Qt::PlainText);
        label->setObjectName(QString::fromLatin1(t.name));
        label->setFont(bold12);
        t.label = label;
        set_text_colour(t.label, QColor(QString::fromLatin1(t.colour)));
        t.label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        label->setToolTip(QString::fromUtf8(kPortfolioTotalsBasis));
        grid->addWidget(t.label, 0, column);
        grid->setColumnStretch(column, 1);
        // Ends at 5, one past the last total, and then serves as the number of columns the item
        // count spans.
        ++column;
    }
    item_count_label_ = make_label(QStringLiteral("item_count_label"), QStringLiteral("Total Items: 0"), arial_font(10, false), frame);
    // Across the row: a long count must not widen the first total's column.
    grid->addWidget(item_count_label_, 1, 0, 1, column, Qt::AlignLeft);
    return frame;
}

// Buttons may be added in any order and still appear by position. Each position is for one button,
// as the map keeps a single entry per number. The action must not be empty: calling an empty
// std::function throws.
void PortfolioTab::add_action_button(int position, const QString& text, const QString& name,
                                     std::function<void()> action)
{
    auto* button = new QPushButton(text, this);
    button->setObjectName(name);
    button->setMinimumWidth(button->fontMetrics().horizontalAdvance(QLatin1Char('0')) * 15);
    connect(button, &QPushButton::clicked, this, [action = std::move(action)] { action(); });
    buttons_[position] = button;
    int index = 0;
    // The place in the row is the number of buttons with a smaller position. With 1 and 5 present,
    // adding 3 counts only 1 and inserts at index 1, between them. The new button is already in
    // the map but does not count itself, because the comparison is strict.
    for (const auto& [other, widget] : buttons_) {
        if (other < position)
            ++index;
    }
    button_row_->insert_widget(index, button);
}

// Call this before the records are destroyed: it turns the model's pointer to the static empty
// list, so a later repaint reads nothing that is gone. With shown_contents_ false, change_rows and
// show_values refuse until show_contents runs again. The total labels keep their last texts.
void PortfolioTab::forget_items()
{
    model_->set_rows({}, no_items(), totals_.money);
    shown_contents_ = false;
}

void PortfolioTab::show_contents(PortfolioContents contents, const RecordList& items)
{
    // When items were added, removed or moved the rows are rebuilt; the
    // user's place is found again by item ID. The rows shown still are the
    // old ones (their records may have changed already): their ID hashes
    // say what was selected.
    std::set<std::uint64_t> selected_ids;
    for (const QModelIndex& index : tree_->selectionModel()->selectedRows())
        selected_ids.insert(model_->row_at(index.row()).id_hash);
    // The current cell is kept apart from the selection, since with extended selection it can lie
    // on a row that is not selected.
    const QModelIndex current = tree_->currentIndex();
    const bool had_current = current.isValid();
    // The 0 is only a filler. Comparisons with current_id are guarded by had_current, so an item
    // whose hash is 0 is not mistaken for the current one.
    const std::uint64_t current_id = had_current ? model_->row_at(current.row()).id_hash : 0;
    const int current_column = current.isValid() ? current.column() : 0;
    // Read before set_rows, because replacing the rows makes the view lose its position.
    const int scrolled = tree_->verticalScrollBar()->value();

    // On false the rows kept their order and the view its state, so there is nothing to restore.
    // On true, items that are gone simply find no match and drop out of the selection.
    if (model_->set_rows(std::move(contents.rows), items, contents.money)) {
        QItemSelection selection;
        for (int row = 0; (had_current || !selected_ids.empty()) && row < model_->rowCount(); ++row) {
            const std::uint64_t id = model_->row_at(row).id_hash;
            // NoUpdate moves the current cell without selecting it; the selection is applied in
            // one step after the loop, so listeners see one change rather than one per row.
            if (had_current && id == current_id)
                tree_->selectionModel()->setCurrentIndex(model_->index(row, current_column), QItemSelectionModel::NoUpdate);
            if (selected_ids.contains(id))
                selection.select(model_->index(row, 0), model_->index(row, PortfolioColumnCount - 1));
        }
        tree_->selectionModel()->select(selection, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        // Comes last because setting the current index can scroll the view to that cell. The bar
        // limits the value to its range if the list became shorter.
        tree_->verticalScrollBar()->setValue(scrolled);
    }
    // The rows were moved into the model, and a moved-from vector has no guaranteed content.
    // Clearing it makes sure that totals_ keeps no rows of its own.
    contents.rows.clear();
    totals_ = std::move(contents);
    shown_contents_ = true;
    show_totals();
    empty_state_->setVisible(model_->rowCount() == 0);
}

// Here items is the list after the change, while the table still shows the rows from before it. On
// false nothing was touched, and the caller has to use show_contents instead.
bool PortfolioTab::change_rows(const RowSpan& span, std::vector<PortfolioRow> inserted, const RecordList& items)
{
    const size_t rows_before = static_cast<size_t>(model_->rowCount());
    // The counts must add up: with 10 rows, 1 removed and 2 inserted, items must hold 11. The
    // bound on first + removed is tested before the subtraction, so the unsigned result cannot
    // wrap below zero.
    if (!shown_contents_ || inserted.size() != span.inserted || span.first + span.removed > rows_before ||
        rows_before - span.removed + span.inserted != items.size())
        return false;
    model_->change_rows(span, std::move(inserted), items);
    // The totals are worked out again from all rows, not adjusted by the difference. The money
    // format stays the one of the last show_contents.
    summarise_rows(model_->rows(), totals_.money, totals_);
    show_totals();
    empty_state_->setVisible(model_->rowCount() == 0);
    return true;
}

bool PortfolioTab::show_values(const MetalPrices& prices)
{
    if (!shown_contents_)
        return false;
    // Has to come before summarise_rows, which adds up the values the model holds now. The number
    // of rows cannot change here, so the empty state is left alone.
    model_->revalue(prices);
    summarise_rows(model_->rows(), totals_.money, totals_);
    show_totals();
    return true;
}

// Writes totals_ to the labels; show_contents, change_rows and show_values all end up here after
// updating it.
void PortfolioTab::show_totals()
{
    const PortfolioContents& contents = totals_;
    total_purchase_label_->setText(QString::fromStdString(contents.total_purchase));
    total_current_label_->setText(QString::fromStdString(contents.total_current));
    total_gain_label_->setText(QString::fromStdString(contents.total_gain));
    // Red or green would tell a loss from a gain even with the amount masked, so the colour is
    // dropped then, as it is when the gain is unknown.
    if (contents.total_gain_unknown || contents.money.is_masked())
        clear_text_colour(total_gain_label_);
    else
        set_text_colour(total_gain_label_,
                        QColor(contents.total_gain_negative ? QStringLiteral("red") : QStringLiteral("green")));
    gold_total_label_->setText(QString::fromStdString(contents.gold_total));
    silver_total_label_->setText(QString::fromStdString(contents.silver_total));
    item_count_label_->setText(QString::fromStdString(contents.item_count));
    stats_label_->setText(QString::fromStdString(contents.stats));
    // Replaces whatever the status line said. A caller with a message of its own has to call
    // set_status after the update, not before.
    set_status(QString::fromStdString(contents.status));
}

std::optional<int> PortfolioTab::first_selected_row() const
{
    const QModelIndexList rows = tree_->selectionModel()->selectedRows();
    if (rows.isEmpty())
        return std::nullopt;
    // Qt does not promise selectedRows in table order, so the smallest row is looked for: rows 7,
    // 2 and 5 give 2.
    int first = rows.front().row();
    for (const QModelIndex& index : rows)
        first = std::min(first, index.row());
    return first;
}

std::optional<std::string> PortfolioTab::first_selected_id() const
{
    const auto first = first_selected_row();
    if (!first)
        return std::nullopt;
    return model_->cell_text(*first, ColumnId);
}

int PortfolioTab::row_count() const { return model_->rowCount(); }
std::string PortfolioTab::row_id(int row) const { return model_->cell_text(row, ColumnId); }

// Compares the ID as shown in the cell, not the hash, and makes that text anew for each row it
// passes, so the cost grows with the table.
std::optional<int> PortfolioTab::row_of_id(const std::string& id) const
{
    for (int row = 0; row < model_->rowCount(); ++row) {
        if (model_->cell_text(row, ColumnId) == id)
            return row;
    }
    return std::nullopt;
}

// Replaces the whole selection, but leaves the current cell, and with it the start of keyboard
// movement, where it was.
void PortfolioTab::select_only(int row)
{
    tree_->selectionModel()->select(model_->index(row, 0),
                                    QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}

std::optional<std::string> PortfolioTab::first_selected_name() const
{
    const auto first = first_selected_row();
    if (!first)
        return std::nullopt;
    const PortfolioRow& row = model_->row_at(*first);
    std::string name = model_->cell_text(*first, ColumnName);
    // The mark is part of the shown text, not of the name. Testing the row's flag as well keeps a
    // complete item's name whole even if it happens to begin with the same characters.
    if (row.incomplete && name.starts_with(kIncompleteMark))
        name.erase(0, std::string(kIncompleteMark).size());
    return name;
}

// The table's own selection handling goes on; these only report the events.
bool PortfolioTab::eventFilter(QObject* watched, QEvent* event)
{
    // Unlike the mouse events below, these keys are consumed by returning true, so the tree does
    // not also act on them. Return is the main key and Enter the one on the number pad.
    if (watched == tree_ && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        // A held key opens one window, not one per repeat.
        if ((key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Delete) &&
            static_cast<QKeyEvent*>(event)->isAutoRepeat())
            return true;
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            Q_EMIT open_requested();
            return true;
        }
        if (key == Qt::Key_Delete) {
            Q_EMIT delete_requested();
            return true;
        }
    }
    if (watched != tree_->viewport())
        return QWidget::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::Resize:
        fit_name_column();
        break;
    // The filter runs before the view handles the press, so the selection is still the old one
    // when these signals go out. A slot that needs the pressed item must use the row it is given,
    // which is -1 over the empty area.
    case QEvent::MouseButtonPress: {
        auto* mouse = static_cast<QMouseEvent*>(event);
        const int row = tree_->indexAt(mouse->position().toPoint()).row();
        if (mouse->button() == Qt::LeftButton)
            Q_EMIT left_pressed(row);
        else if (mouse->button() == Qt::RightButton || mouse->button() == Qt::MiddleButton)
            Q_EMIT context_menu_requested(row, mouse->globalPosition().toPoint());
        break;
    }
    // Reports the row under the pointer now, which can differ from the pressed one: a drag from
    // row 2 to row 5 gives left_pressed(2), then left_released(5).
    case QEvent::MouseButtonRelease: {
        auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() == Qt::LeftButton)
            Q_EMIT left_released(tree_->indexAt(mouse->position().toPoint()).row());
        break;
    }
    // Qt sends this in place of the second press, so a double-click gives one left_pressed, one
    // left_double_clicked and two left_released.
    case QEvent::MouseButtonDblClick:
        if (static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton)
            Q_EMIT left_double_clicked();
        break;
    default:
        break;
    }
    // The base class returns false, which lets the view go on with its own selection and
    // scrolling.
    return QWidget::eventFilter(watched, event);
}

void PortfolioTab::show_prices(const QString& text, bool stale)
{
    prices_label_->setText(text);
    // The colour is set or cleared on every call, so fresh prices do not keep the warning colour
    // of stale ones.
    if (stale)
        set_text_colour(prices_label_, QColor(QString::fromLatin1(kWarningColour)));
    else
        clear_text_colour(prices_label_);
}

void PortfolioTab::set_prices_tooltip(const QString& text) { prices_label_->setToolTip(plain_tooltip(text)); }

// The note comes first, then a blank line, then the usual basis. An empty note brings back the
// tooltip that build_totals_frame set.
void PortfolioTab::set_total_current_note(const QString& note)
{
    const QString basis = QString::fromUtf8(kPortfolioTotalsBasis);
    total_current_label_->setToolTip(note.isEmpty() ? basis : plain_tooltip(note + QStringLiteral("\n\n") + basis));
}

// The name takes the width the other columns leave, so the table fills its
// frame; on a narrow window it keeps its own width and the table scrolls.
void PortfolioTab::fit_name_column()
{
    int others = 0;
    for (int column = 0; column < PortfolioColumnCount; ++column) {
        if (column != ColumnName)
            others += tree_->header()->sectionSize(column);
    }
    // With a 900 pixel viewport and 640 for the others, a name column of 200 grows to 260. At 700
    // only 60 would be left, so it stays at 200 and the table scrolls sideways.
    const int own = kPortfolioColumns[ColumnName].width;
    tree_->header()->resizeSection(ColumnName, std::max(own, tree_->viewport()->width() - others));
}

void PortfolioTab::set_status(const QString& text) { status_label_->setText(text); }
// An empty text hides the box, and the main status label, which has the stretch factor, takes the
// freed width. The tooltip carries the full text because the label may be cut.
void PortfolioTab::set_history_status(const QString& text)
{
    history_status_->setText(text);
    history_status_->setToolTip(plain_tooltip(text));
    history_status_->setVisible(!text.isEmpty());
}
QString PortfolioTab::history_status() const { return history_status_->text(); }
void PortfolioTab::set_rates_status(const QString& text)
{
    rates_status_->setText(text);
    rates_status_->setVisible(!text.isEmpty());
}
QString PortfolioTab::rates_status() const { return rates_status_->text(); }
QString PortfolioTab::status() const { return status_label_->text(); }
QString PortfolioTab::currency() const { return currency_combo_->currentText(); }

}  // namespace velmora
