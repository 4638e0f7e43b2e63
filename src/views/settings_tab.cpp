// SPDX-License-Identifier: GPL-3.0-or-later
#include "views/settings_tab.h"

#include <QCheckBox>
#include <QComboBox>
#include <QSpinBox>
#include <QDoubleSpinBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTextEdit>
#include <QVBoxLayout>

#include "widgets/dialog_support.h"
#include "present/about_texts.h"
#include "prices/metal_prices.h"
#include "views/flow_layout.h"
#include "widgets/emoji_fonts.h"
#include "widgets/plain_text.h"

namespace velmora {
namespace {

// Builds the settings page once, in the constructor, as a column of groups laid out by small
// helper functions. The controls made here take their starting values from getters in the actions
// struct and are connected to its setters afterwards, so filling the page does not write settings
// back. The setters are copied into the connected lambdas and run on the user's input. Later
// updates reach the rates grid through show_rates() and the backup label through
// show_last_encrypted_backup().
QGroupBox* frame(const QString& title, QWidget* parent, QBoxLayout*& contents, bool horizontal = true)
{
    auto* box = new QGroupBox(title, parent);
    // The cast gives the conditional one type, as QHBoxLayout* and QVBoxLayout* do not convert to
    // each other. The box owns the layout; the caller gets it through the reference parameter.
    contents = horizontal ? static_cast<QBoxLayout*>(new QHBoxLayout(box)) : new QVBoxLayout(box);
    contents->setContentsMargins(10, 10, 10, 10);
    return box;
}

QTextEdit* information_box(const std::string& text, int points, int lines, QWidget* parent, const QString& name)
{
    auto* box = new QTextEdit(parent);
    box->setObjectName(name);
    box->setFont(arial_font(points));
    box->setLineWrapMode(QTextEdit::WidgetWidth);
    box->setPlainText(QString::fromStdString(text));
    box->setReadOnly(true);
    box->setTabChangesFocus(true);
    // Room for the asked number of lines plus 12 pixels: at a line spacing of 16, 4 lines give 76.
    // The font must be set before this, because fontMetrics() follows the font in force. It is a
    // minimum, so a layout may stretch the panel, and longer text scrolls.
    box->setMinimumHeight(box->fontMetrics().lineSpacing() * lines + 12);
    return box;
}

// A row of buttons in a frame's row that wraps on a narrow window (a small
// screen, a scale factor of 2) instead of running past its right edge.
FlowLayout* wrapping_row(QBoxLayout* row, QWidget* parent, int gap = 6)
{
    auto* host = new QWidget(parent);
    auto* flow = new FlowLayout(host, gap, Qt::AlignLeft);
    row->addWidget(host, 1);
    return flow;
}

// A label and its field kept together on a wrapping row.
QWidget* labelled(const QString& label, QWidget* field, QWidget* parent)
{
    auto* pair = new QWidget(parent);
    auto* row = new QHBoxLayout(pair);
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(plain_label(label, pair));
    row->addWidget(field);
    return pair;
}

}  // namespace

// The getters in actions are called while the page is built, so they must be set by then: calling
// an empty std::function throws std::bad_function_call. Setters and button actions are only copied
// here, so what they refer to must outlive their last call from this tab.
SettingsTab::SettingsTab(const std::string& version, Actions actions, QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("settings_frame"));
    // The page scrolls on a small screen instead of making the window taller than it.
    QWidget* body = scrolling_body(this);
    auto* page = new QVBoxLayout(body);
    page->setContentsMargins(10, 10, 10, 10);
    auto* settings = new QGroupBox(QStringLiteral("Application Settings"), this);
    page->addWidget(settings);
    auto* column = new QVBoxLayout(settings);
    column->setContentsMargins(20, 20, 20, 20);
    column->setSpacing(10);

    auto add_buttons = [&](QLayout* row, std::initializer_list<std::tuple<const char*, const char*, std::function<void()>>> list,
                           bool stretch = true) {
        for (const auto& [text, name, action] : list) {
            auto* b = new QPushButton(QString::fromUtf8(text), this);
            b->setObjectName(QString::fromLatin1(name));
            b->setMinimumWidth(b->fontMetrics().averageCharWidth() * 15);
            // The lambda holds its own copy of the action, since the list passed in is gone by the
            // time the button is clicked.
            connect(b, &QPushButton::clicked, this, [action] { action(); });
            row->addWidget(b);
        }
        // Stretch at the end keeps the buttons of a box row at the left. A row that is not a
        // QBoxLayout gets none, and a caller that puts more widgets on the same row passes false
        // and adds the stretch itself after them.
        if (auto* box = qobject_cast<QBoxLayout*>(row); box && stretch)
            box->addStretch(1);
    };

    // Each frame() call below points row at the new group's layout, so a group's widgets must be
    // added after its own frame() call and before the next one.
    QBoxLayout* row = nullptr;
    column->addWidget(frame(QStringLiteral("Data Management"), settings, row));
    add_buttons(wrapping_row(row, this), {{"💾 Create Backup", "create_backup_button", actions.create_backup},
                      {"🔄 Restore Backup", "restore_backup_button", actions.restore_backup},
                      {"📋 Invoice Manager", "settings_invoice_manager_button", actions.show_invoice_manager},
                      {"🧹 Clean Up Invoices", "cleanup_invoices_button", actions.cleanup_invoices},
                      {"🧹 Clean Up Attachments", "cleanup_attachments_button", actions.cleanup_attachments}});

    column->addWidget(frame(QStringLiteral("Encrypted Backup"), settings, row));
    FlowLayout* encrypted = wrapping_row(row, this);
    add_buttons(encrypted, {{"🔐 Export Encrypted Backup...", "export_encrypted_backup_button", actions.export_encrypted_backup},
                      {"🔐 Restore Encrypted Backup...", "restore_encrypted_backup_button",
                       actions.restore_encrypted_backup}});
    last_encrypted_backup_ = plain_label(QString(), this);
    last_encrypted_backup_->setObjectName(QStringLiteral("last_encrypted_backup"));
    last_encrypted_backup_->setToolTip(QStringLiteral(
        "One file with the data, settings, daily archive and attachments, encrypted with a passphrase: "
        "a copy you can keep away from home."));
    encrypted->addWidget(last_encrypted_backup_);

    column->addWidget(frame(QStringLiteral("Appearance"), settings, row));
    FlowLayout* appearance = wrapping_row(row, this, 20);
    theme_ = new QComboBox(this);
    theme_->setObjectName(QStringLiteral("theme_var"));
    theme_->addItems({QStringLiteral("Default"), QStringLiteral("Light"), QStringLiteral("Dark")});
    theme_->setMinimumContentsLength(10);
    // As the list is not editable, a text that matches no entry changes nothing: an unknown theme
    // name leaves the first entry, "Default", selected.
    theme_->setCurrentText(actions.theme);
    // activated comes from the user's choice, also when the same entry is picked again, and not
    // from setCurrentText(). The handler passes the entry's text, so the three names above are
    // also the values apply_theme receives.
    connect(theme_, &QComboBox::activated, this,
            [this, apply = actions.apply_theme](int) { apply(theme_->currentText()); });
    appearance->addWidget(labelled(QStringLiteral("Theme:"), theme_, this));
    readable_amounts_ =
        new QCheckBox(QStringLiteral("Show amounts with thousands separators and the currency's own symbol"), this);
    readable_amounts_->setObjectName(QStringLiteral("readable_amounts"));
    readable_amounts_->setToolTip(
        QStringLiteral("On screen only: NZ$25,843.84 instead of $25843.84. Files and exports keep their own form."));
    // The box is ticked before toggled is connected. The other way round, opening the page with
    // the setting on would call the setter with the value it already has. The check boxes further
    // down keep the same order.
    readable_amounts_->setChecked(actions.readable_amounts());
    connect(readable_amounts_, &QCheckBox::toggled, this, [set = actions.set_readable_amounts](bool on) { set(on); });
    appearance->addWidget(readable_amounts_);

    column->addWidget(frame(QStringLiteral("Valuation"), settings, row));
    value_at_market_ = new QCheckBox(QStringLiteral("Value graded coins at their market value"), this);
    value_at_market_->setObjectName(QStringLiteral("value_at_market"));
    value_at_market_->setToolTip(QStringLiteral(
        "Off: a metal holding is worth its fine metal at the price (melt value); a collectible its market value where "
        "it has one. On: any holding given a market value is worth it in the Portfolio and History figures and "
        "charts. The valuation report always shows melt, market and insured value side by side."));
    value_at_market_->setChecked(actions.value_at_market());
    connect(value_at_market_, &QCheckBox::toggled, this, [set = actions.set_value_at_market](bool on) { set(on); });
    row->addWidget(value_at_market_);
    row->addStretch(1);

    column->addWidget(frame(QStringLiteral("📦 Locations"), settings, row));
    add_buttons(row, {{"📦 Locations...", "settings_locations_button", actions.show_locations}}, false);
    row->addSpacing(20);
    auto* mask_names = new QCheckBox(QStringLiteral("Hide location names on screen"), this);
    mask_names->setObjectName(QStringLiteral("mask_location_names"));
    mask_names->setToolTip(QStringLiteral(
        "The By Location table and the status line say \"Location 1\", \"Location 2\" instead of where your "
        "pieces are. Exports and the valuation report keep the names."));
    mask_names->setChecked(actions.mask_location_names());
    connect(mask_names, &QCheckBox::toggled, this, [set = actions.set_mask_location_names](bool on) { set(on); });
    row->addWidget(mask_names);
    row->addStretch(1);

    column->addWidget(frame(QStringLiteral("🧾 Tax"), settings, row));
    FlowLayout* tax = wrapping_row(row, this, 20);
    auto* tax_start = new QComboBox(this);
    tax_start->setObjectName(QStringLiteral("tax_year_start"));
    tax_start->addItems(actions.tax_year_starts);
    // This is a position, not a value: getter and setter both count the entries of tax_year_starts
    // from 0, so the order of that list must match what they mean by an index.
    tax_start->setCurrentIndex(actions.tax_year_start());
    connect(tax_start, &QComboBox::activated, this, [set = actions.set_tax_year_start](int index) { set(index); });
    tax->addWidget(labelled(QStringLiteral("Tax year starts:"), tax_start, this));
    auto* long_term = new QSpinBox(this);
    long_term->setObjectName(QStringLiteral("long_term_days"));
    // The range comes before the value because a spin box cuts a value to its range: under the
    // default maximum of 99, a setting of 365 would turn into 99.
    long_term->setRange(1, 36600);
    long_term->setSuffix(QStringLiteral(" days held"));
    long_term->setValue(actions.long_term_days());
    long_term->setToolTip(QStringLiteral("A gain is long-term when its pieces were held more than this many days."));
    // editingFinished fires on Enter or when the field loses focus, so typing 365 does not pass 3
    // and 36 on first. It also fires when the number has not changed.
    connect(long_term, &QSpinBox::editingFinished, this,
            [long_term, set = actions.set_long_term_days] { set(long_term->value()); });
    tax->addWidget(labelled(QStringLiteral("Long-term after:"), long_term, this));
    auto* method = new QComboBox(this);
    method->setObjectName(QStringLiteral("cost_method"));
    method->addItems(actions.cost_methods);
    method->setCurrentIndex(actions.cost_method());
    connect(method, &QComboBox::activated, this, [set = actions.set_cost_method](int index) { set(index); });
    tax->addWidget(labelled(QStringLiteral("Method when a sale names none:"), method, this));

    column->addWidget(frame(QStringLiteral("Start-Up"), settings, row));
    keep_choices_ = new QCheckBox(QStringLiteral("Start with the currency and theme chosen last"), this);
    keep_choices_->setObjectName(QStringLiteral("keep_choices"));
    keep_choices_->setToolTip(QStringLiteral("Off: every start shows NZD and the Default theme."));
    keep_choices_->setChecked(actions.keep_choices());
    connect(keep_choices_, &QCheckBox::toggled, this, [set = actions.set_keep_choices](bool on) { set(on); });
    row->addWidget(keep_choices_);
    row->addStretch(1);

    column->addWidget(frame(QStringLiteral("Data"), settings, row));
    add_buttons(row, {{"📊 Generate Sample Data", "sample_data_button", actions.generate_sample_data},
                      {"📈 Update Exchange Rates", "exchange_rates_button", actions.update_exchange_rates}});

    auto* rates = new QGroupBox(QStringLiteral("Exchange Rates in Use"), settings);
    rates->setObjectName(QStringLiteral("rates_in_use"));
    auto* rates_grid = new QGridLayout(rates);
    rates_grid->setContentsMargins(10, 10, 10, 10);
    rates_grid->setHorizontalSpacing(25);
    const char* headings[] = {"Currency", "Per US dollar", "Day", "Source"};
    for (int c = 0; c < 4; ++c) {
        auto* heading = plain_label(QString::fromLatin1(headings[c]), rates);
        QFont bold = heading->font();
        bold.setBold(true);
        heading->setFont(bold);
        rates_grid->addWidget(heading, 0, c, c == 1 ? Qt::AlignRight : Qt::AlignLeft);
    }
    // The five empty rows are made once, and show_rates() only changes their texts. The grid row
    // is r + 1 because the headings take row 0, while rate_cells_ counts the rates from 0.
    for (int r = 0; r < 5; ++r) {
        rate_cells_.emplace_back();
        for (int c = 0; c < 4; ++c) {
            auto* cell = plain_label(QString(), rates);
            cell->setTextInteractionFlags(Qt::TextSelectableByMouse);
            rates_grid->addWidget(cell, r + 1, c, c == 1 ? Qt::AlignRight : Qt::AlignLeft);
            rate_cells_.back().push_back(cell);
        }
    }
    // Column 4 holds nothing; its stretch takes the spare width, so the four filled columns stay
    // together at the left.
    rates_grid->setColumnStretch(4, 1);
    column->addWidget(rates);

    price_sources_ = new PriceSourcesPanel(actions.price_sources, settings);
    column->addWidget(price_sources_);

    column->addWidget(frame(QStringLiteral("Dealer Buy-Back (History tab's liquidation value)"), settings, row));
    FlowLayout* buy_back = wrapping_row(row, this, 10);
    // m is the index for the getter, the setter and buy_back_box() alike, so the boxes must be
    // pushed in the order of kMetalNames.
    for (size_t m = 0; m < kMetalNames.size(); ++m) {
        auto* box = new QDoubleSpinBox(this);
        box->setObjectName(QStringLiteral("buy_back_") + QString::fromLatin1(kMetalNames[m]).toLower());
        // Range and decimals come before the value: the default maximum of 99.99 would cut 105 to
        // 99.99. With one decimal, 97.26 is rounded to 97.3.
        box->setRange(0.0, 200.0);
        box->setDecimals(1);
        box->setSuffix(QStringLiteral(" %"));
        box->setValue(actions.buy_back_percent(m));
        // Kept once the user is done with the field, not at every keystroke.
        connect(box, &QDoubleSpinBox::editingFinished, this, [box, m, set = actions.set_buy_back_percent] {
            set(m, box->value());
        });
        buy_back->addWidget(labelled(QString::fromLatin1(kMetalNames[m]) + QStringLiteral(":"), box, this));
        buy_back_.push_back(box);
    }

    column->addWidget(frame(QStringLiteral("Developer Information"), settings, row, false));
    row->addWidget(information_box(developer_information_text(version), 10, 4, this,
                                   QStringLiteral("developer_information")));

    column->addWidget(frame(QStringLiteral("Application Information"), settings, row, false), 1);
    row->addWidget(information_box(application_information_text(version), 9, 8, this,
                                   QStringLiteral("application_information")));
}

void SettingsTab::show_rates(const std::vector<std::vector<std::string>>& rows)
{
    // The grid keeps its size whatever comes in: surplus rows or columns are ignored, and cells
    // with no counterpart keep their text. With 3 rows given, the last 2 of the 5 stay as they
    // were.
    for (size_t r = 0; r < rate_cells_.size() && r < rows.size(); ++r)
        for (size_t c = 0; c < rate_cells_[r].size() && c < rows[r].size(); ++c)
            rate_cells_[r][c]->setText(QString::fromStdString(rows[r][c]));
}

// Row 0 is the first rate, not the headings. An index outside the grid throws std::out_of_range, a
// negative one too, since it becomes a huge unsigned number.
QString SettingsTab::rates_cell(int row, int column) const { return rate_cells_.at(row).at(column)->text(); }

void SettingsTab::show_last_encrypted_backup(const QString& text) { last_encrypted_backup_->setText(text); }

}  // namespace velmora
