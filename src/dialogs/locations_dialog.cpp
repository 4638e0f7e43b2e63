// SPDX-License-Identifier: GPL-3.0-or-later
#include "dialogs/locations_dialog.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include "collection/collection.h"
#include "dialogs/location_form.h"
#include "platform/prompts.h"
#include "records/item_record.h"
#include "records/location_record.h"
#include "records/money_format.h"
#include "widgets/dialog_support.h"
#include "widgets/plain_text.h"

namespace velmora {
namespace {

// Where the pieces of a location that goes are moved: another location or
// none; nothing when the user cancels.
std::optional<Collection::PiecesGoTo> ask_where_pieces_go(QWidget* parent, const RecordList& locations,
                                                          std::int64_t leaving, size_t holdings)
{
    // The dialog lives on the stack: exec() below blocks until the user answers, and the combo box
    // is destroyed with its parent on return, so the choice is read out before that.
    QDialog ask(parent);
    ask.setWindowTitle(QStringLiteral("Where Do Its Pieces Go?"));
    ask.setObjectName(QStringLiteral("pieces_go_to_dialog"));
    auto* layout = new QVBoxLayout(&ask);
    // The name goes in last. A chained arg() also looks at text inserted before it, so a name
    // containing "%2" would be taken for a placeholder if another arg() followed.
    layout->addWidget(plain_label(QStringLiteral("%1 holding(s) are kept at %2. Choose where they are kept from now on:")
                                      .arg(holdings)
                                      .arg(QString::fromStdString(location_name(locations, leaving))),
                                  &ask));
    auto* to = new QComboBox(&ask);
    to->setObjectName(QStringLiteral("pieces_go_to"));
    for (const LocationChoice& choice : location_choices(locations)) {
        // The location being removed is left out. A choice without an id compares unequal to every
        // number, so "No location" stays on offer.
        if (choice.id != leaving)
            to->addItem(QString::fromStdString(choice.label), choice.id ? QVariant::fromValue<qlonglong>(*choice.id) : QVariant());
    }
    layout->addWidget(to);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &ask);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &ask, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &ask, &QDialog::reject);
    layout->addWidget(buttons);
    if (ask.exec() != QDialog::Accepted)
        return std::nullopt;
    // An entry without data gives a PiecesGoTo with an empty id inside, meaning no location. That
    // is not the same as the plain nullopt returned on cancel, and remove_selected() depends on
    // the difference.
    const QVariant chosen = to->currentData();
    return Collection::PiecesGoTo{chosen.isValid() ? std::optional<std::int64_t>(chosen.toLongLong()) : std::nullopt};
}

}  // namespace

// Sets up the table and its buttons, then fills it once; later refills follow an accepted form or
// a removal. A table row number is also the index into the locations list, and edit_selected() and
// remove_selected() use it as such, so sorting or filtering the rows would need a mapping between
// the two.
LocationsDialog::LocationsDialog(const DialogContext& context) : QDialog(context.root), ctx_(context)
{
    setWindowTitle(QStringLiteral("📦 Locations"));
    setObjectName(QStringLiteral("locations_dialog"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(plain_label(QStringLiteral("Where your pieces are kept, and what each place is insured for. "
                                                 "The History tab totals each one."),
                                  this));
    table_ = new QTableWidget(this);
    table_->setObjectName(QStringLiteral("locations_table"));
    table_->setColumnCount(5);
    table_->setHorizontalHeaderLabels({QStringLiteral("Name"), QStringLiteral("Kind"), QStringLiteral("Insured Limit"),
                                       QStringLiteral("Policy"), QStringLiteral("Holdings")});
    table_->setSelectionBehavior(QAbstractItemView::SelectRows);
    table_->setSelectionMode(QAbstractItemView::SingleSelection);
    // Cells are for display only: changes go through LocationForm, whose save() checks them.
    table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table_->horizontalHeader()->setStretchLastSection(true);
    table_->verticalHeader()->hide();
    // The lambda drops the row and column of the signal, since edit_selected() reads the current
    // row, which the double click has just set.
    connect(table_, &QTableWidget::cellDoubleClicked, this, [this] { edit_selected(); });
    layout->addWidget(table_);
    auto* row = new QHBoxLayout;
    const struct {
        const char* text;
        const char* name;
        void (LocationsDialog::*action)();
    } buttons[] = {{"➕ Add Location", "add_location_button", &LocationsDialog::add_location},
                   {"✏️ Edit", "edit_location_button", &LocationsDialog::edit_selected},
                   {"❌ Remove", "remove_location_button", &LocationsDialog::remove_selected}};
    for (const auto& b : buttons) {
        auto* button = new QPushButton(QString::fromUtf8(b.text), this);
        button->setObjectName(QString::fromLatin1(b.name));
        // The action is captured by value because the buttons array is local to the constructor
        // and gone by the time of a click.
        connect(button, &QPushButton::clicked, this, [this, action = b.action] { (this->*action)(); });
        row->addWidget(button);
    }
    row->addStretch();
    auto* close = new QPushButton(QStringLiteral("Close"), this);
    // Close simply accepts: adding, editing and removing have already changed the collection, so
    // nothing is waiting to be saved.
    connect(close, &QPushButton::clicked, this, &QDialog::accept);
    row->addWidget(close);
    layout->addLayout(row);
    fill();
    center_over_root(this, ctx_.root, 640, 360);
}

// Rebuilds all rows from the collection and can be called repeatedly: setRowCount() drops surplus
// rows, and setItem() deletes the item it replaces.
void LocationsDialog::fill()
{
    const RecordList& locations = ctx_.collection.lists.locations;
    table_->setRowCount(static_cast<int>(locations.size()));
    for (size_t i = 0; i < locations.size(); ++i) {
        const JsonValue& location = locations[i];
        const std::optional<std::int64_t> id = own_location_id(location);
        const JsonValue* insured = location.find("insured_limit");
        // A limit that is missing or not a number shows as a dash; a number is formatted in the
        // record's own insured currency.
        const std::string limit = insured && insured->is_number()
                                      ? MoneyFormat::readable(field_text(location.find("insured_currency")))
                                            .amount(insured->as_double())
                                      : std::string("—");
        // Holdings are counted by location id, so a record without one shows 0 and no count is
        // made.
        const std::string held = id ? std::to_string(holdings_at(ctx_.collection.lists.bullion_items, *id)) : "0";
        // The order must match the five column headers. Discreet mode hides the amount but keeps
        // the dash, so a location with a limit shows "•••" and one without still shows "—".
        const std::string cells[] = {field_text(location.find("name")), field_text(location.find("kind")),
                                     ctx_.discreet && limit != "—" ? std::string("•••") : limit,
                                     field_text(location.find("policy")), held};
        for (int c = 0; c < 5; ++c)
            table_->setItem(static_cast<int>(i), c, new QTableWidgetItem(QString::fromStdString(cells[c])));
    }
    table_->resizeColumnsToContents();
}

// The form is opened with show() and does not block, so the table is refilled from its accepted
// signal and not after this call. It is a child of the root window and frees itself on closing; if
// this dialog is destroyed first, Qt drops the connection.
void LocationsDialog::open_form(std::optional<size_t> editing)
{
    auto* form = new LocationForm(ctx_, editing);
    form->setAttribute(Qt::WA_DeleteOnClose);
    connect(form, &QDialog::accepted, this, &LocationsDialog::fill);
    form->show();
}

void LocationsDialog::add_location()
{
    open_form(std::nullopt);
}

void LocationsDialog::edit_selected()
{
    // currentRow() is -1 when no cell is current; the test also has to come before the cast to
    // size_t, which would turn -1 into a huge index.
    const int row = table_->currentRow();
    if (row < 0) {
        ctx_.prompts.warning(this, QStringLiteral("No Selection"), QStringLiteral("Please select a location to edit"));
        return;
    }
    open_form(static_cast<size_t>(row));
}

void LocationsDialog::remove_selected()
{
    const int row = table_->currentRow();
    const RecordList& locations = ctx_.collection.lists.locations;
    // The row is also held against the list, because the table shows the state of the last fill()
    // and the list may have become shorter since.
    if (row < 0 || static_cast<size_t>(row) >= locations.size()) {
        ctx_.prompts.warning(this, QStringLiteral("No Selection"), QStringLiteral("Please select a location to remove"));
        return;
    }
    const std::int64_t own = own_location_id(locations[static_cast<size_t>(row)]).value_or(-1);
    const size_t holdings = holdings_at(ctx_.collection.lists.bullion_items, own);
    std::optional<Collection::PiecesGoTo> go_to;
    // With holdings, choosing their new place also serves as the confirmation, and cancelling it
    // stops the removal. Without any, a plain question is asked and go_to stays empty.
    if (holdings > 0) {
        go_to = ask_where_pieces_go(this, locations, own, holdings);
        if (!go_to)
            return;
    } else if (!ctx_.prompts.question(this, QStringLiteral("Remove Location"),
                                      QStringLiteral("Remove '%1'? No holding is kept there.")
                                          .arg(QString::fromStdString(location_name(locations, own))))) {
        return;
    }
    // The table is refilled only when the collection reports that the location was removed.
    if (ctx_.collection.remove_location(static_cast<size_t>(row), go_to))
        fill();
}

}  // namespace velmora
