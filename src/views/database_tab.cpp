// SPDX-License-Identifier: GPL-3.0-or-later
#include "views/database_tab.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "records/item_record.h"
#include "json/number.h"
#include "json/number_text.h"
#include "present/empty_states.h"
#include "views/empty_state.h"
#include "records/record_fields.h"

namespace velmora {
namespace {

// The minimum width is counted in average characters of the button's own font, so it grows with
// the font size. The action is copied into the click handler, so the caller's Actions need not
// outlive the constructor. It is called without a check, so it must hold a function: calling an
// empty std::function throws.
QPushButton* button(const QString& text, const QString& name, int chars, const std::function<void()>& action,
                    QWidget* parent)
{
    auto* b = new QPushButton(text, parent);
    b->setObjectName(name);
    b->setMinimumWidth(b->fontMetrics().averageCharWidth() * chars);
    // With the parent as context, the connection ends when the page is destroyed. The lambda takes
    // no argument and so drops the checked flag that clicked carries.
    QObject::connect(b, &QPushButton::clicked, parent, [action] { action(); });
    return b;
}

// Makes a table cell from a stored value and its unit. A missing value gives an empty cell rather
// than a lone unit. With percent set, a number is a fraction and is multiplied by 100 first: a
// stored 0.925 is shown as 92.5 with the % after it.
QString with_unit(const JsonValue* value, const char* unit, bool percent)
{
    if (!value)
        return {};
    if (auto n = Number::from_json(*value))
        return QString::fromStdString(number_text(percent ? *n * Number::of_integer(100) : *n)) + QLatin1String(unit);
    // Text that does not read as a number is shown as stored, unit included, and is not scaled
    // even when percent is set.
    return QString::fromStdString(field_text(value)) + QLatin1String(unit);
}

}  // namespace

// Stacks two group boxes, the page-wide buttons above the table with its own buttons. The actions
// live on only as the copies inside the button handlers, so they cannot be exchanged later.
DatabaseTab::DatabaseTab(Actions actions, QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("database_frame"));
    auto* page = new QVBoxLayout(this);
    page->setContentsMargins(10, 10, 10, 10);

    auto* management = new QGroupBox(QStringLiteral("Database Management"), this);
    auto* row = new QHBoxLayout(management);
    row->setContentsMargins(10, 10, 10, 10);
    row->addWidget(button(QStringLiteral("🔄 Refresh Database"), QStringLiteral("refresh_database_button"), 15,
                          actions.refresh, this));
    row->addWidget(button(QStringLiteral("➕ Add Custom Item"), QStringLiteral("add_custom_item_button"), 15,
                          actions.add, this));
    row->addWidget(button(QStringLiteral("📥 Import Items"), QStringLiteral("import_items_button"), 15,
                          actions.import_items, this));
    row->addWidget(button(QStringLiteral("📋 Invoice Manager"), QStringLiteral("database_invoice_manager_button"), 15,
                          actions.show_invoice_manager, this));
    row->addWidget(button(QStringLiteral("🗑️ Clear All Custom Items"), QStringLiteral("clear_custom_items_button"), 18,
                          actions.clear_all, this));
    // The stretch takes the spare width, which keeps the buttons together at the left.
    row->addStretch(1);
    page->addWidget(management);

    auto* database = new QGroupBox(QStringLiteral("Custom Items Database"), this);
    auto* column = new QVBoxLayout(database);
    column->setContentsMargins(10, 10, 10, 10);
    tree_ = new QTreeWidget(database);
    tree_->setObjectName(QStringLiteral("db_tree"));
    tree_->setRootIsDecorated(false);
    // Spares the view from measuring each row, which holds as long as no row is taller than the
    // others.
    tree_->setUniformRowHeights(true);
    // Several rows can be selected at once, which is why first_selected_name has to settle on one.
    tree_->setSelectionMode(QAbstractItemView::ExtendedSelection);
    tree_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    tree_->setHeaderLabels({QStringLiteral("Item Name"), QStringLiteral("Metal Type"), QStringLiteral("Weight (g)"),
                            QStringLiteral("Purity")});
    // In the order of the header labels. A new column needs a label, a width here, a higher loop
    // limit and a cell in show_items.
    const int widths[] = {300, 100, 100, 100};
    for (int i = 0; i < 4; ++i)
        tree_->header()->resizeSection(i, widths[i]);
    column->addWidget(tree_, 1);
    // Lies over the tree; show_items decides whether it is seen.
    empty_state_ = new EmptyState(tree_, QString::fromUtf8(kCustomItemsExplained), QStringLiteral("empty_database"));
    auto* buttons = new QHBoxLayout;
    buttons->setContentsMargins(0, 10, 0, 0);
    buttons->addWidget(button(QStringLiteral("✏️ Edit Selected"), QStringLiteral("edit_custom_item_button"), 15,
                              actions.edit, this));
    buttons->addWidget(button(QStringLiteral("❌ Delete Selected"), QStringLiteral("delete_custom_item_button"), 15,
                              actions.remove, this));
    buttons->addStretch(1);
    column->addLayout(buttons);
    page->addWidget(database, 1);
}

// Rebuilds the table from scratch. Clearing deletes the old row items, so the selection is lost
// and pointers to rows must not be kept across this call.
void DatabaseTab::show_items(const RecordList& items)
{
    tree_->clear();
    QList<QTreeWidgetItem*> rows;
    rows.reserve(static_cast<qsizetype>(items.size()));
    for (const JsonValue& item : items) {
        rows.append(new QTreeWidgetItem(QStringList{QString::fromStdString(field_text(item.find(fields::name))),
                                                    QString::fromStdString(field_text(item.find(fields::metal_type))),
                                                    with_unit(item.find(fields::weight), "g", false),
                                                    with_unit(item.find(fields::purity), "%", true)}));
    }
    // The rows are built without a parent and handed over in one call, so the view hears of one
    // insertion instead of one for each item. The tree owns them from here on.
    tree_->addTopLevelItems(rows);
    empty_state_->setVisible(items.empty());
}

// Walks the rows from the top instead of asking for the selected items, whose order need not be
// that of the table. With rows 2 and 5 selected it gives the name in row 2; with none selected it
// gives nullopt.
std::optional<std::string> DatabaseTab::first_selected_name() const
{
    for (int i = 0; i < tree_->topLevelItemCount(); ++i) {
        if (tree_->topLevelItem(i)->isSelected())
            return tree_->topLevelItem(i)->text(0).toStdString();
    }
    return std::nullopt;
}

}  // namespace velmora
