// SPDX-License-Identifier: GPL-3.0-or-later
#include "dialogs/sell_by_product_dialog.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTableWidget>

#include <ctime>

#include "collection/collection.h"
#include "dialogs/sale_fields.h"
#include "files/local_time.h"
#include "json/number_parse.h"
#include "json/number_text.h"
#include "platform/prompts.h"
#include "present/disposal_preview.h"
#include "records/item_fields.h"
#include "records/item_record.h"
#include "records/record_fields.h"
#include "records/sale_record.h"
#include "widgets/dialog_support.h"
#include "widgets/plain_text.h"

namespace velmora {
namespace {

// Sells pieces of one product out of several holdings and compares what each cost method would do.
// Choosing a product refills the lots, and a change to a field that bears on the figures plans all
// methods again through plan_of(), which reads the widgets directly. record() plans once more with
// the chosen method, checks the sale against each holding taken and hands the collection one
// disposal. The rows of the lots table follow lots_, and the combo boxes follow products_ and
// kCostMethods, so an index in one is an index in the other.
QString product_label(const HeldProduct& held)
{
    // The first call fills %1 to %4 together; each later one fills the lowest number left, so
    // their order must follow %5 to %8. One piece in one holding ends in "(1 piece in 1 holding)".
    return QStringLiteral("%1 — %2, %3 g, %4 (%5 %6 in %7 %8)")
        .arg(QString::fromStdString(held.product.name), QString::fromStdString(held.product.metal),
             QString::fromStdString(number_text(Number::of_real(held.product.weight))),
             QString::fromStdString(number_text(Number::of_real(held.product.purity))))
        .arg(held.pieces)
        .arg(held.pieces == 1 ? QStringLiteral("piece") : QStringLiteral("pieces"))
        .arg(held.holdings)
        .arg(held.holdings == 1 ? QStringLiteral("holding") : QStringLiteral("holdings"));
}

// Makes an empty table with one column per heading. Its cells cannot be edited or selected, so
// input comes only from widgets set into them, such as the counts fill_lots() adds.
QTableWidget* table(const QString& name, const auto& columns, QWidget* parent)
{
    auto* view = new QTableWidget(0, static_cast<int>(columns.size()), parent);
    view->setObjectName(name);
    QStringList headings;
    for (const char* column : columns)
        headings << QString::fromUtf8(column);
    view->setHorizontalHeaderLabels(headings);
    view->verticalHeader()->hide();
    view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    view->setSelectionMode(QAbstractItemView::NoSelection);
    view->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    view->horizontalHeader()->setStretchLastSection(true);
    return view;
}

// Writes at most first_columns cells of each row, so a table can keep further columns for widgets.
// A row shorter than that leaves its last cells as they were.
void fill(QTableWidget* view, const std::vector<std::vector<std::string>>& rows, int first_columns)
{
    view->setRowCount(static_cast<int>(rows.size()));
    for (int r = 0; r < view->rowCount(); ++r)
        for (int c = 0; c < first_columns && c < static_cast<int>(rows[r].size()); ++c) {
            // Names come from the user's files: plain text, never markup.
            auto* cell = new QTableWidgetItem(QString::fromStdString(rows[r][c]));
            // The first two columns stay aligned to the left; those from the third on are set to
            // the right, so that figures line up.
            if (c >= 2)
                cell->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            // The table takes ownership of the cell and deletes the one it replaces, so refilling
            // needs no clearing first.
            view->setItem(r, c, cell);
        }
}

}  // namespace

// The products are worked out once, when the dialog opens, and their order is then the order of
// the product box.
SellByProductDialog::SellByProductDialog(const DialogContext& context, SellByProductSetup setup)
    : QDialog(context.root), ctx_(context), setup_(std::move(setup)),
      products_(products_held(context.collection.lists.bullion_items))
{
    setObjectName(QStringLiteral("sell_by_product_dialog"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("Sell by Product"));
    build();
    center_over_root(this, ctx_.root, 860, 720);
}

void SellByProductDialog::build()
{
    QGridLayout* grid = scrolling_form(this);
    QWidget* body = grid->parentWidget();
    int row = 0;
    grid->addWidget(form_label(QStringLiteral("Product:"), true, body), row, 0);
    product_ = new QComboBox(body);
    product_->setObjectName(QStringLiteral("sell_product"));
    for (const HeldProduct& held : products_)
        product_->addItem(product_label(held));
    // The holding is optional and its index is checked against the list; without a matching
    // product the first entry stays chosen. No signal is connected yet, so setting the index here
    // does not start a refill.
    if (setup_.holding && *setup_.holding < ctx_.collection.lists.bullion_items.size())
        if (const auto chosen = product_of(ctx_.collection.lists.bullion_items[*setup_.holding]))
            for (size_t p = 0; p < products_.size(); ++p)
                if (products_[p].product == *chosen)
                    product_->setCurrentIndex(static_cast<int>(p));
    grid->addWidget(product_, row++, 1);

    grid->addWidget(form_label(QStringLiteral("Pieces Sold:"), true, body), row, 0);
    pieces_ = new QSpinBox(body);
    pieces_->setObjectName(QStringLiteral("sell_pieces"));
    // The upper limit depends on the product and is set by fill_lots().
    pieces_->setMinimum(1);
    grid->addWidget(pieces_, row++, 1, Qt::AlignLeft);

    sale_date_ = add_sale_date_row(grid, row, body);
    sale_price_ = new QLineEdit(body);
    sale_currency_ = add_price_row(grid, row, body, sale_price_, ctx_.currency).currency;

    grid->addWidget(form_label(QStringLiteral("Dealer Fee:"), true, body), row, 0);
    sale_fee_ = new QLineEdit(body);
    sale_fee_->setObjectName(QStringLiteral("sale_fee"));
    sale_fee_->setPlaceholderText(QStringLiteral("optional, for the whole sale, in the sale currency"));
    grid->addWidget(sale_fee_, row++, 1);

    grid->addWidget(form_label(QStringLiteral("Notes:"), true, body), row, 0, Qt::AlignTop);
    notes_ = notes_box(QString(), body);
    notes_->setMaximumHeight(60);
    grid->addWidget(notes_, row++, 1);

    grid->addWidget(form_label(QStringLiteral("Method:"), true, body), row, 0);
    method_ = new QComboBox(body);
    method_->setObjectName(QStringLiteral("sell_method"));
    for (CostMethod method : kCostMethods)
        method_->addItem(QString::fromLatin1(cost_method_label(method)));
    // The method's enum value serves as an index here, while method() looks the index up in
    // kCostMethods, so the two orders must agree.
    method_->setCurrentIndex(static_cast<int>(setup_.method));
    grid->addWidget(method_, row++, 1, Qt::AlignLeft);

    grid->addWidget(form_label(QStringLiteral("Purchases:"), true, body), row, 0, Qt::AlignTop);
    std::vector<const char*> lot_columns(kLotColumns.begin(), kLotColumns.end());
    // This extra column comes right after the shared ones, at index kLotColumns.size().
    // fill_lots(), by_hand() and update_preview() all find it by that index.
    lot_columns.push_back("Sell (by hand)");
    lots_table_ = table(QStringLiteral("sell_lots"), lot_columns, body);
    lots_table_->setMinimumHeight(140);
    grid->addWidget(lots_table_, row++, 1);

    grid->addWidget(form_label(QStringLiteral("Preview:"), true, body), row, 0, Qt::AlignTop);
    methods_table_ = table(QStringLiteral("sell_preview"), kMethodColumns, body);
    methods_table_->setMinimumHeight(150);
    grid->addWidget(methods_table_, row++, 1);

    auto* buttons = new QWidget(body);
    auto* button_layout = new QHBoxLayout(buttons);
    button_layout->addStretch(1);
    auto* save = new QPushButton(QStringLiteral("💰 Record Sale"), buttons);
    save->setObjectName(QStringLiteral("sell_record_button"));
    save->setDefault(true);
    connect(save, &QPushButton::clicked, this, [this] { record(); });
    button_layout->addWidget(save);
    auto* cancel = cancel_button(this, buttons);
    button_layout->addWidget(cancel);
    button_layout->addStretch(1);
    pin_below_form(this, buttons);
    // The row after the last one takes the spare height, which keeps the fields together at the
    // top.
    grid->setRowStretch(row, 1);

    // Connected only now that every widget exists and has its first value; the two calls at the
    // end then do the first fill. Within the handler the lots come first, because the preview
    // reads both lots_ and the counts in the table.
    connect(product_, &QComboBox::currentIndexChanged, this, [this] {
        fill_lots();
        update_preview();
    });
    connect(pieces_, &QSpinBox::valueChanged, this, [this] { update_preview(); });
    // The notes are not connected, as they do not enter the figures.
    for (QLineEdit* field : {sale_price_, sale_fee_, sale_date_})
        connect(field, &QLineEdit::textChanged, this, [this] { update_preview(); });
    connect(sale_currency_, &QComboBox::currentIndexChanged, this, [this] { update_preview(); });
    connect(method_, &QComboBox::currentIndexChanged, this, [this] { update_preview(); });
    fill_lots();
    update_preview();
}

// Reads the chosen product's lots, shows them and gives each a count for choosing by hand. With no
// product to choose, lots_ and the table end up empty, and record() refuses on that.
void SellByProductDialog::fill_lots()
{
    lots_.clear();
    const int chosen = product_->currentIndex();
    if (chosen >= 0)
        lots_ = lots_of(ctx_.collection.lists.bullion_items, products_[static_cast<size_t>(chosen)].product,
                        ctx_.collection.daily_archive, ctx_.currency, setup_.rates);
    // Only the shared columns are filled; the last one is left to the spin boxes below.
    fill(lots_table_, lot_rows(ctx_.collection.lists.bullion_items, lots_, setup_.money),
         static_cast<int>(kLotColumns.size()));
    std::int64_t held = 0;
    for (size_t l = 0; l < lots_.size(); ++l) {
        // A new product gets new spin boxes starting at 0, so counts given for the former product
        // are not carried over. Setting a cell widget removes the one that was there.
        auto* count = new QSpinBox(lots_table_);
        count->setObjectName(QStringLiteral("sell_by_hand_%1").arg(l));
        // A lot cannot give more pieces than it holds.
        count->setRange(0, static_cast<int>(lots_[l].pieces));
        connect(count, &QSpinBox::valueChanged, this, [this] { update_preview(); });
        lots_table_->setCellWidget(static_cast<int>(l), static_cast<int>(kLotColumns.size()), count);
        held += lots_[l].pieces;
    }
    // Lots of 3 and 5 pieces allow 8; with none held the limit is 1, to agree with the minimum.
    // This comes last because lowering the limit below the present value changes that value, which
    // runs the preview at once on the lots and counts set up above.
    pieces_->setMaximum(static_cast<int>(std::max<std::int64_t>(held, 1)));
}

// Gives one count per row, in the order of lots_, as plan_disposal() receives the two side by
// side. Hiding the column does not change the counts, so they are there for every method.
std::vector<std::int64_t> SellByProductDialog::by_hand() const
{
    std::vector<std::int64_t> counts;
    for (int r = 0; r < lots_table_->rowCount(); ++r)
        if (auto* count = qobject_cast<QSpinBox*>(lots_table_->cellWidget(r, static_cast<int>(kLotColumns.size()))))
            counts.push_back(count->value());
    return counts;
}

// at() throws if nothing is chosen, rather than reading outside the list.
CostMethod SellByProductDialog::method() const { return kCostMethods.at(static_cast<size_t>(method_->currentIndex())); }

// Plans the sale from what the widgets hold now, without changing anything, so the preview can
// call it for each method in turn.
DisposalPlan SellByProductDialog::plan_of(CostMethod method) const
{
    // The preview values the sale at the sale day's rate, as the History tab counts it.
    const std::string day = purchase_date_problem(sale_date_->text().trimmed().toStdString())
                                ? local_today()
                                : sale_date_->text().trimmed().toStdString();
    const auto in_display = [&](const QLineEdit* field) {
        const ParsedNumber typed = parse_real_number(field->text().toStdString());
        // An empty or unreadable amount counts as 0 here. That is for the figures only: record()
        // passes the typed texts to parse_sale().
        const double amount = typed.ok ? typed.value.as_double() : 0.0;
        return in_display_on(amount, sale_currency_->currentText().toStdString(), day, ctx_.collection.daily_archive,
                             ctx_.currency, setup_.rates)
            .amount;
    };
    // Price and fee are first turned into the display currency, the one the lots were asked for
    // in, so that cost and proceeds can be compared.
    return plan_disposal(lots_, pieces_->value(), in_display(sale_price_), in_display(sale_fee_), method, by_hand());
}

void SellByProductDialog::update_preview()
{
    // One plan per method in the order of kCostMethods, which makes the row number in the table
    // equal to the index in the method box.
    std::vector<DisposalPlan> plans;
    for (CostMethod method : kCostMethods)
        plans.push_back(plan_of(method));
    fill(methods_table_, method_rows(plans, setup_.money), static_cast<int>(kMethodColumns.size()));
    const int chosen = method_->currentIndex();
    // The cells were made anew by fill(), so the row that was bold before is plain again and only
    // the chosen one needs marking.
    for (int c = 0; c < methods_table_->columnCount(); ++c)
        if (QTableWidgetItem* cell = methods_table_->item(chosen, c)) {
            QFont bold = cell->font();
            bold.setBold(true);
            cell->setFont(bold);
        }
    // The counts matter only when choosing by hand, so their column is hidden for the other
    // methods.
    lots_table_->setColumnHidden(static_cast<int>(kLotColumns.size()), method() != CostMethod::ChosenByHand);
}

// Returns true only once the sale is recorded; after each false the dialog stays open with its
// fields as they were.
bool SellByProductDialog::record()
{
    Prompts& prompts = ctx_.prompts;
    if (lots_.empty()) {
        prompts.error(this, QStringLiteral("Error"), QStringLiteral("Please choose a product that is held"));
        return false;
    }
    // Planned from the widgets again, so what is recorded does not depend on the plans the preview
    // made.
    const DisposalPlan plan = plan_of(method());
    if (plan.error) {
        prompts.error(this, QStringLiteral("Error"), QString::fromStdString(*plan.error));
        return false;
    }
    const RecordList& items = ctx_.collection.lists.bullion_items;
    // The texts go in as typed, with the sale's own currency, not as the converted amounts the
    // plan used.
    const SaleTexts texts{std::to_string(pieces_->value()), sale_date_->text().trimmed().toStdString(),
                          sale_price_->text().toStdString(), sale_currency_->currentText().toStdString(),
                          sale_fee_->text().toStdString(), notes_->toPlainText().toStdString()};
    // Every holding taken checks the sale as its own would: the day is not before its purchase.
    Collection::Disposal disposal;
    disposal.method = cost_method_key(plan.method);
    for (const Take& take : plan.takes) {
        // A copy is changed, never the holding itself. Selling 5 pieces from holdings of 3 and 2
        // sets 5 on each copy, so that the whole sale is checked against it and not just its
        // share; the shares, 3 and 2, go into the takes below.
        JsonValue whole = items[take.index];
        whole.set(fields::quantity, JsonValue::integer(pieces_->value()));
        const SaleInput checked = parse_sale(texts, whole, local_today());
        if (!checked.ok) {
            prompts.error(this, QStringLiteral("Error"), QString::fromStdString(checked.error));
            return false;
        }
        // Each pass parses the same texts, so the last result stands for the whole sale.
        disposal.sale = checked;
        disposal.takes.push_back({take.index, take.pieces});
    }
    // The average is in the display currency, so it is stored together with that currency's code.
    if (plan.method == CostMethod::AverageCost) {
        disposal.average_cost = plan.average_cost;
        disposal.average_cost_currency = ctx_.currency;
    }
    // Asked only if there is a question to put; a refusal ends here, before anything is recorded.
    if (const auto question = fee_over_proceeds(disposal.sale, ctx_.discreet);
        question && !prompts.question(this, QStringLiteral("Fee Larger Than Proceeds"), QString::fromStdString(*question)))
        return false;
    // items refers to the live list, so the name is copied out before the collection changes.
    const QString name = QString::fromStdString(text_of(items[plan.takes.front().index], fields::name));
    if (!ctx_.collection.record_disposal(disposal, std::time(nullptr)))
        return false;
    // The dialog deletes itself after closing, so the message is given to the root window.
    close();
    prompts.information(ctx_.root, QStringLiteral("Success"),
                        QStringLiteral("Recorded the sale of %1 × %2 from %3 (%4)")
                            .arg(disposal.sale.quantity)
                            .arg(name)
                            .arg(disposal.takes.size() == 1 ? QStringLiteral("1 holding")
                                                            : QStringLiteral("%1 holdings").arg(disposal.takes.size()))
                            .arg(QString::fromLatin1(cost_method_label(plan.method))));
    return true;
}

}  // namespace velmora
