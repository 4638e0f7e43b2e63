// SPDX-License-Identifier: GPL-3.0-or-later
#include "dialogs/tracker_import_dialog.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <ctime>
#include <future>

#include "collection/collection.h"
#include "imports/import_rows.h"
#include "platform/prompts.h"
#include "prices/currency.h"
#include "present/import_preview.h"
#include "records/location_record.h"
#include "views/import_preview_model.h"
#include "widgets/dialog_support.h"
#include "widgets/plain_text.h"

namespace velmora {
namespace {

// Maps the columns of another tracker's table to holding fields, previews the result and imports
// the chosen rows. Presets are written from mapping_ into the controls, and changes to the
// controls are read back by remap(), which works out a new preview on another thread. Its answer
// returns as a call queued on the application, where the shared alive_ flag and a generation
// number decide whether it still counts. import_chosen() makes the records on another thread too,
// and add_imported() then adds them on the window's thread and closes the window.
constexpr const char* kDateChoices[] = {"As the file shows", "Year first (2024-03-05)", "Day first (05/03/2024)",
                                        "Month first (03/05/2024)"};

}  // namespace

TrackerImportDialog::TrackerImportDialog(const DialogContext& context, TrackerImportSetup setup)
    : QDialog(context.root), ctx_(context), setup_(std::move(setup))
{
    setObjectName(QStringLiteral("tracker_import_dialog"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("📥 Import from Another Tracker"));
    build();
    // Needs the controls build() has made, and starts the first preview as well as choosing the
    // preset.
    choose_preset(static_cast<int>(likely_preset(setup_.table->headings, setup_.presets)));
    center_over_root(this, ctx_.root, 1100, 780);
}

// A preview or import still being worked out reads the holdings as a reader
// the collection waits for before any change and before it goes; its answer
// is posted to the application and dropped once this window is gone.
TrackerImportDialog::~TrackerImportDialog() { *alive_ = false; }

void TrackerImportDialog::build()
{
    auto* column = new QVBoxLayout(this);
    column->addWidget(plain_label(QStringLiteral("File: ") + setup_.file_name, this));

    auto* preset_row = new QHBoxLayout;
    preset_row->addWidget(plain_label(QStringLiteral("Preset:"), this));
    preset_ = new QComboBox(this);
    preset_->setObjectName(QStringLiteral("import_preset"));
    // The box follows the order of setup_.presets, so its index picks the preset; keep_preset()
    // adds to both ends alike.
    for (const ImportPreset& preset : setup_.presets)
        preset_->addItem(QString::fromStdString(preset.name));
    // activated is emitted for the user's choice only, so setting the index from code does not
    // apply a preset again.
    connect(preset_, &QComboBox::activated, this, [this](int index) { choose_preset(index); });
    preset_row->addWidget(preset_);
    auto* keep = new QPushButton(QStringLiteral("💾 Keep as Preset..."), this);
    keep->setObjectName(QStringLiteral("keep_import_preset"));
    connect(keep, &QPushButton::clicked, this, [this] {
        // Without a name from the prompt nothing is kept.
        if (const auto name = ctx_.prompts.text(this, QStringLiteral("Keep as Preset"),
                                                QStringLiteral("A name for this mapping, offered at the next import:"),
                                                QString()))
            keep_preset(*name);
    });
    preset_row->addWidget(keep);
    preset_row->addStretch(1);
    column->addLayout(preset_row);

    auto* middle = new QHBoxLayout;
    columns_ = new QTableWidget(static_cast<int>(setup_.table->headings.size()), 3, this);
    columns_->setObjectName(QStringLiteral("import_columns"));
    columns_->setHorizontalHeaderLabels({QStringLiteral("Column"), QStringLiteral("First Value"), QStringLiteral("Field")});
    columns_->verticalHeader()->hide();
    columns_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    columns_->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    for (int c = 0; c < columns_->rowCount(); ++c) {
        // The file's texts are plain text in their cells, never markup.
        columns_->setItem(c, 0, new QTableWidgetItem(QString::fromStdString(setup_.table->headings[static_cast<size_t>(c)])));
        // A table with headings but no rows shows an empty example.
        const QString first = setup_.table->row_count() > 0
                                  ? QString::fromStdString(std::string(setup_.table->cell(0, static_cast<size_t>(c))))
                                  : QString();
        columns_->setItem(c, 1, new QTableWidgetItem(first));
        auto* field = new QComboBox(columns_);
        field->setObjectName(QStringLiteral("import_field_%1").arg(c));
        // The entries follow the values of ImportField, so fill_mapping() and read_options() can
        // convert between index and field by a cast.
        for (size_t f = 0; f < kImportFieldCount; ++f)
            field->addItem(QString::fromLatin1(import_field_label(static_cast<ImportField>(f))));
        // Connected after the entries are added: the first entry moves the index from -1 to 0,
        // which would call remap() before the other controls exist.
        connect(field, &QComboBox::currentIndexChanged, this, [this] { remap(); });
        columns_->setCellWidget(c, 2, field);
    }
    middle->addWidget(columns_, 3);

    auto* options = new QVBoxLayout;
    const auto labelled = [&](const char* text, QWidget* widget) {
        auto* row = new QHBoxLayout;
        row->addWidget(plain_label(QString::fromUtf8(text), this));
        row->addWidget(widget, 1);
        options->addLayout(row);
    };
    unit_ = new QComboBox(this);
    unit_->setObjectName(QStringLiteral("import_unit"));
    for (const char* unit : kWeightUnitLabels)
        unit_->addItem(QString::fromLatin1(unit));
    labelled("Weights in:", unit_);
    fine_ = new QCheckBox(QStringLiteral("Weights are fine metal (oz fine)"), this);
    fine_->setObjectName(QStringLiteral("import_fine"));
    options->addWidget(fine_);
    total_ = new QCheckBox(QStringLiteral("A price is for the whole line, not each piece"), this);
    total_->setObjectName(QStringLiteral("import_total"));
    options->addWidget(total_);
    currency_ = new QComboBox(this);
    currency_->setObjectName(QStringLiteral("import_currency"));
    for (const char* code : kCurrencyCodes)
        currency_->addItem(QString::fromLatin1(code));
    labelled("Currency when none is given:", currency_);
    dates_ = new QComboBox(this);
    dates_->setObjectName(QStringLiteral("import_dates"));
    // The index is cast to DateOrder when read back, so the order of these texts must follow that
    // enum.
    for (const char* choice : kDateChoices)
        dates_->addItem(QString::fromUtf8(choice));
    labelled("Dates:", dates_);
    options->addStretch(1);
    // These too are connected once filled, so that filling them starts no preview.
    for (QComboBox* box : {unit_, currency_, dates_})
        connect(box, &QComboBox::currentIndexChanged, this, [this] { remap(); });
    for (QCheckBox* box : {fine_, total_})
        connect(box, &QCheckBox::toggled, this, [this] { remap(); });
    middle->addLayout(options, 2);
    column->addLayout(middle, 2);

    model_ = new ImportPreviewModel(ctx_.collection.lists.bullion_items, this);
    preview_view_ = new QTableView(this);
    preview_view_->setObjectName(QStringLiteral("import_preview"));
    preview_view_->setModel(model_);
    preview_view_->verticalHeader()->hide();
    // Widths from the headings alone: measuring a hundred thousand rows would stall the window.
    preview_view_->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    preview_view_->horizontalHeader()->setStretchLastSection(false);
    preview_view_->setColumnWidth(0, char_width(preview_view_, 7));
    preview_view_->setColumnWidth(1, char_width(preview_view_, 6));
    preview_view_->setColumnWidth(2, char_width(preview_view_, 40));
    preview_view_->setColumnWidth(3, char_width(preview_view_, 30));
    column->addWidget(preview_view_, 3);
    // Choosing rows changes only the count and the summary; the preview itself need not be worked
    // out again.
    connect(model_, &ImportPreviewModel::choice_changed, this, [this] { update_summary(); });

    auto* bottom = new QHBoxLayout;
    summary_ = plain_label(QStringLiteral("Reading the rows..."), this);
    summary_->setObjectName(QStringLiteral("import_summary"));
    summary_->setWordWrap(true);
    bottom->addWidget(summary_, 1);
    import_ = new QPushButton(QStringLiteral("Import 0 holdings"), this);
    import_->setObjectName(QStringLiteral("import_button"));
    // Stays off until update_summary() finds a preview that is ready with at least one row chosen.
    import_->setEnabled(false);
    connect(import_, &QPushButton::clicked, this, [this] { import_chosen(); });
    bottom->addWidget(import_);
    auto* cancel = cancel_button(this, this);
    bottom->addWidget(cancel);
    column->addLayout(bottom);
}

// Replaces the whole mapping with the preset's, shows it in the controls and starts one preview.
// An index outside the presets, as when there are none, leaves everything as it was.
void TrackerImportDialog::choose_preset(int index)
{
    if (index < 0 || static_cast<size_t>(index) >= setup_.presets.size())
        return;
    preset_->setCurrentIndex(index);
    mapping_ = map_headings(setup_.table->headings, setup_.presets[static_cast<size_t>(index)]);
    fill_mapping();
    remap();
}

void TrackerImportDialog::fill_mapping()
{
    // Each control set below would otherwise call remap(), and its read_options() would copy the
    // controls not yet set, still with their old values, over the mapping being shown. With the
    // flag up those calls return at once, and choose_preset() calls remap() once at the end.
    filling_ = true;
    for (int c = 0; c < columns_->rowCount(); ++c)
        if (auto* field = qobject_cast<QComboBox*>(columns_->cellWidget(c, 2)))
            field->setCurrentIndex(static_cast<int>(mapping_.fields.at(static_cast<size_t>(c))));
    show_options();
    filling_ = false;
}

void TrackerImportDialog::show_options()
{
    unit_->setCurrentIndex(static_cast<int>(mapping_.options.unit));
    fine_->setChecked(mapping_.options.fine_weight);
    total_->setChecked(mapping_.options.price_is_total);
    // A currency that is not in the list leaves the box unchanged, and the next read_options()
    // then takes the box's value.
    currency_->setCurrentText(QString::fromStdString(mapping_.options.currency));
    dates_->setCurrentIndex(static_cast<int>(mapping_.options.date_order));
}

// The reverse of fill_mapping() and show_options(): the controls overwrite every field and the
// options set there.
void TrackerImportDialog::read_options()
{
    for (int c = 0; c < columns_->rowCount(); ++c)
        if (auto* field = qobject_cast<QComboBox*>(columns_->cellWidget(c, 2)))
            mapping_.fields.at(static_cast<size_t>(c)) = static_cast<ImportField>(field->currentIndex());
    mapping_.options.unit = static_cast<WeightUnit>(unit_->currentIndex());
    mapping_.options.fine_weight = fine_->isChecked();
    mapping_.options.price_is_total = total_->isChecked();
    mapping_.options.currency = currency_->currentText().toStdString();
    mapping_.options.date_order = static_cast<DateOrder>(dates_->currentIndex());
}

void TrackerImportDialog::remap()
{
    if (filling_)
        return;
    read_options();
    // Numbers this request. If the user changes two controls quickly, giving 4 and then 5, the
    // answer to 4 finds generation_ at 5 and is dropped, whichever finishes first.
    const int generation = ++generation_;
    // The rows still shown belong to the former mapping, so they may not be imported until the new
    // preview is in.
    import_->setEnabled(false);
    summary_->setText(QStringLiteral("Working out the preview..."));
    // Off the window's thread: the holdings it reads for duplicates stay as they are until it is done.
    auto result = std::make_shared<std::shared_ptr<const ImportPreview>>();
    // The captures are made here, on the window's thread, so the worker uses its own mapping and
    // flag and reads no member of the window. The collection is given the future so that it can
    // wait for this reader.
    ctx_.collection.read_elsewhere(
        std::async(std::launch::async,
                   [this, result, generation, alive = alive_, table = setup_.table, mapping = mapping_,
                    &held = ctx_.collection.lists.bullion_items] {
                       *result = std::make_shared<const ImportPreview>(
                           preview_import(*table, mapping, held, std::time(nullptr)));
                       // Queued to the application object and not to this window, which may be
                       // gone by then. The result is stored before the call is posted, so it is
                       // complete when the window's thread reads it.
                       QMetaObject::invokeMethod(
                           QCoreApplication::instance(),
                           [this, result, generation, alive] {
                               // The flag must be tested first: generation_ is a member, and may
                               // be read only while the window exists.
                               if (!*alive || generation != generation_)
                                   return;
                               model_->show(*result);
                               // Notes which request the table now shows, before the summary and
                               // button are brought up to date.
                               shown_generation_ = generation;
                               update_summary();
                           },
                           Qt::QueuedConnection);
                   })
            .share());
}

// Brings the text, the button's label and its state in line with the rows chosen. Before the first
// preview there is nothing to count and the waiting text stays.
void TrackerImportDialog::update_summary()
{
    const ImportPreview* preview = model_->preview();
    if (!preview)
        return;
    const std::vector<bool>& chosen = model_->chosen();
    const size_t count = static_cast<size_t>(std::count(chosen.begin(), chosen.end(), true));
    summary_->setText(QString::fromStdString(import_summary(*preview, chosen)));
    import_->setText(QStringLiteral("Import %1 holding%2").arg(count).arg(count == 1 ? QString() : QStringLiteral("s")));
    // Choosing rows while an import runs also leads here, so importing_ has to keep the button
    // off.
    import_->setEnabled(preview_ready() && count > 0 && !importing_);
}

// Keeps the present mapping under a name and returns false only for a name that is empty once
// trimmed.
bool TrackerImportDialog::keep_preset(const QString& name)
{
    const std::string kept = name.trimmed().toStdString();
    if (kept.empty())
        return false;
    // Takes in what the controls show now, so the record holds the mapping as the user sees it.
    read_options();
    JsonValue record = preset_record(setup_.table->headings, mapping_);
    // The record joins this dialog's list only if it can be read back as a preset, but it is
    // handed to setup_.keep_preset() either way.
    if (const auto preset = preset_of_record(kept, record)) {
        setup_.presets.push_back(*preset);
        preset_->addItem(QString::fromStdString(kept));
        // Selecting the new entry does not emit activated, so the mapping and the preview stay as
        // they are.
        preset_->setCurrentIndex(preset_->count() - 1);
    }
    setup_.keep_preset(kept, std::move(record));
    return true;
}

// Returns true when the import has been started, not when it is finished; add_imported() ends it
// later.
bool TrackerImportDialog::import_chosen()
{
    const ImportPreview* preview = model_->preview();
    if (!preview || !preview_ready() || importing_ ||
        std::none_of(model_->chosen().begin(), model_->chosen().end(), [](bool chosen) { return chosen; }))
        return false;
    // Set before the work starts, so a second call returns false and no row is added twice.
    importing_ = true;
    import_->setEnabled(false);
    summary_->setText(QStringLiteral("Importing..."));
    // The records are made off the window's thread; only adding them is done on it.
    struct Made {
        RecordList rows, locations;
    };
    auto made = std::make_shared<Made>();
    // The worker shares ownership of the preview and has its own copy of the choices, so a row
    // ticked from now on does not alter the import. The first id is one past the number of
    // holdings: with 12 held, it is 13.
    ctx_.collection.read_elsewhere(
        std::async(std::launch::async,
                   [this, made, alive = alive_, preview = model_->preview_shared(), chosen = model_->chosen(),
                    first_id = static_cast<std::int64_t>(ctx_.collection.lists.bullion_items.size()) + 1,
                    &locations = ctx_.collection.lists.locations] {
                       std::vector<std::string> names;
                       // This call fills names, which place_by_name() then uses on the same rows;
                       // it returns the location records that have to be added with them.
                       made->rows = rows_to_import(*preview, chosen, first_id, names);
                       made->locations = place_by_name(made->rows, names, locations);
                       // As with the preview, the flag is tested on the window's thread before the
                       // window is used; the records are moved out, as nothing else needs them.
                       QMetaObject::invokeMethod(QCoreApplication::instance(), [this, made, alive] {
                           if (*alive)
                               add_imported(std::move(made->rows), std::move(made->locations));
                       }, Qt::QueuedConnection);
                   })
            .share());
    return true;
}

void TrackerImportDialog::add_imported(RecordList rows, RecordList made)
{
    // The worker that posted this call may not have quite ended, and it counts as a reader until
    // it has, so the collection is not changed before then.
    ctx_.collection.wait_for_reader();
    // Both the count and the message are made before the lists are moved into the collection and
    // left empty.
    const size_t count = rows.size();
    QString said = QStringLiteral("Imported %1 holding%2 from %3")
                       .arg(count)
                       .arg(count == 1 ? QString() : QStringLiteral("s"))
                       .arg(setup_.file_name);
    // Names the new locations, if there are any, as the user did not enter them in this window.
    if (!made.empty()) {
        QStringList places;
        for (const JsonValue& location : made)
            places << QString::fromStdString(std::string(location.find("name")->as_text()));
        said += QStringLiteral(". New locations: ") + places.join(QStringLiteral(", "));
    }
    // Rows and locations go in with one call and one description, such as "Import of 1 Item" or
    // "Import of 3 Items".
    ctx_.collection.add_items_and_locations(std::move(rows), std::move(made),
                                            "Import of " + std::to_string(count) + (count == 1 ? " Item" : " Items"));
    // Closed before the message appears, which therefore belongs to the root window.
    close();
    ctx_.prompts.information(ctx_.root, QStringLiteral("Import Complete"), said + QStringLiteral("."));
}

}  // namespace velmora
