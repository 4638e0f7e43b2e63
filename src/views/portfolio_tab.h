// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QWidget>

#include <functional>
#include <map>
#include <optional>
#include <string>

#include "collection/command.h"
#include "present/portfolio_contents.h"

class QComboBox;
class QToolButton;
class QHBoxLayout;
class QLabel;
class QTreeView;

namespace velmora {

class EmptyState;
class FlowLayout;
class PortfolioModel;

// The Portfolio page: header with the currency selector, live price frame,
// action buttons, collection table, totals and status line. It shows what
// it is given and reports the user's currency choice; it owns no data.
class PortfolioTab final : public QWidget {
    Q_OBJECT
public:
    explicit PortfolioTab(const std::string& currency, const MoneyFormat& money, QWidget* parent = nullptr);

    // The rows of items (the collection's own list, which the table reads
    // its texts from until the next call), with their totals.
    void show_contents(PortfolioContents contents, const RecordList& items);
    // Only the rows a change of the holdings touched, then the totals; false
    // (nothing done) when the table does not show these holdings as they were.
    bool change_rows(const RowSpan& span, std::vector<PortfolioRow> inserted, const RecordList& items);
    // The table empties: its records are about to go.
    void forget_items();
    // The same rows at new prices: values, gains and totals change in place.
    // False when no contents were shown yet.
    bool show_values(const MetalPrices& prices);
    // The status line text of the totals shown.
    const std::string& totals_status() const { return totals_.status; }
    void set_status(const QString& text);
    QString status() const;
    // What the daily price archive is doing, beside the status line; hidden
    // when empty.
    void set_history_status(const QString& text);
    // Said beside the status line while the exchange rates are the built-in ones.
    void set_rates_status(const QString& text);
    QString rates_status() const;
    // The status line and what stands beside it, for the window to place
    // below every tab.
    QWidget* status_row() const { return status_row_; }
    void show_discreet(bool on);
    QString history_status() const;
    QString currency() const;

    // Places an action button at its position (1 to 9, left to right) in the
    // centred button row.
    void add_action_button(int position, const QString& text, const QString& name, std::function<void()> action);
    // What the empty table offers: adding a first item, loading the sample data.
    void set_empty_actions(std::function<void()> add_first_item, std::function<void()> load_sample_data);
    QLabel* prices_label() const { return prices_label_; }
    // The price label's text; stale prices are drawn in the warning colour.
    void show_prices(const QString& text, bool stale);
    // Where each price came from, as plain text.
    void set_prices_tooltip(const QString& text);
    // Said under the Total Current's basis while the prices are stale; empty: nothing.
    void set_total_current_note(const QString& note);
    // The ID text of the first selected row, in table order; nothing when no
    // row is selected.
    std::optional<std::string> first_selected_id() const;
    QTreeView* tree() const { return tree_; }
    PortfolioModel* model() const { return model_; }

    // Row operations of the table: -1 stands for "no row under the pointer".
    int row_count() const;
    std::string row_id(int row) const;
    void select_only(int row);
    // The row that shows the item with this ID text, if any.
    std::optional<int> row_of_id(const std::string& id) const;
    // The item name of the first selected row, without the incomplete mark.
    std::optional<std::string> first_selected_name() const;

Q_SIGNALS:
    void currency_chosen(const QString& code);
    // The discreet sign of the status line was clicked.
    void discreet_off_asked();
    void left_pressed(int row);
    void left_released(int row);
    void context_menu_requested(int row, const QPoint& global_position);
    void left_double_clicked();
    // Enter and Delete on the table, for work without a mouse.
    void open_requested();
    void delete_requested();

protected:
    std::optional<int> first_selected_row() const;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* status_row_ = nullptr;
    QToolButton* discreet_sign_ = nullptr;
    void fit_name_column();
    void keep_five_rows_in_view();
    void show_totals();
    QWidget* build_header(const std::string& currency);
    QWidget* build_price_frame();
    QWidget* build_collection_frame(const MoneyFormat& money);
    QWidget* build_totals_frame();

    QComboBox* currency_combo_ = nullptr;
    QLabel* prices_label_ = nullptr;
    QLabel* stats_label_ = nullptr;
    FlowLayout* button_row_ = nullptr;
    std::map<int, QWidget*> buttons_;
    QTreeView* tree_ = nullptr;
    PortfolioModel* model_ = nullptr;
    QLabel* total_purchase_label_ = nullptr;
    QLabel* total_current_label_ = nullptr;
    QLabel* total_gain_label_ = nullptr;
    QLabel* gold_total_label_ = nullptr;
    QLabel* silver_total_label_ = nullptr;
    QLabel* item_count_label_ = nullptr;
    QLabel* status_label_ = nullptr;
    QLabel* history_status_ = nullptr;
    QLabel* rates_status_ = nullptr;
    EmptyState* empty_state_ = nullptr;
    PortfolioContents totals_;  // what was shown, without the rows the model holds
    bool shown_contents_ = false;
};

}  // namespace velmora
