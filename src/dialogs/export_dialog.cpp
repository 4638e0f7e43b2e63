// SPDX-License-Identifier: GPL-3.0-or-later
#include "dialogs/export_dialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMainWindow>
#include <QPushButton>

#include "collection/collection.h"
#include "dialogs/dialog_context.h"
#include "widgets/dialog_support.h"
#include "widgets/emoji_fonts.h"
#include "widgets/plain_text.h"

namespace velmora {

// Builds the export window in its constructor; no other member function is defined here. Each
// button forwards its click to the ExportActions object together with this dialog, so the export
// itself happens there and the widgets only supply its choices. Check box and combo boxes are read
// at the moment of the click, not when the window is built. Because the click handlers keep a
// reference to that object, it must outlive the dialog. The dialog deletes itself when closed, so
// it has to be created with new.
ExportDialog::ExportDialog(const DialogContext& context, ExportActions& actions) : QDialog(context.root)
{
    setObjectName(QStringLiteral("export_dialog"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("Export Data"));
    auto* grid = new QGridLayout(this);
    auto* heading = plain_label(QStringLiteral("📤 Export Your Bullion Collection"), this);
    heading->setFont(arial_font(14, true));
    grid->addWidget(heading, 0, 0, 1, 2, Qt::AlignHCenter);
    grid->addWidget(plain_label(QStringLiteral("Select export format:"), this), 1, 0, Qt::AlignLeft);

    auto* formats = new QHBoxLayout;
    // One row per plain export: the label, the object name and the member function to call. A
    // further format of this kind needs only another row, as the loop below does the rest.
    const struct {
        const char* text;
        const char* name;
        void (ExportActions::*export_to)(QDialog*);
    } buttons[] = {
        {"📄 Export to Excel", "export_excel_button", &ExportActions::export_to_excel},
        {"📋 Export to PDF", "export_pdf_button", &ExportActions::export_to_pdf},
        {"📝 Export to Text", "export_text_button", &ExportActions::export_data},
    };
    for (const auto& b : buttons) {
        // The labels hold emoji and so must be decoded as UTF-8; the object names are plain ASCII,
        // for which Latin-1 is enough.
        auto* button = new QPushButton(QString::fromUtf8(b.text), this);
        button->setObjectName(QString::fromLatin1(b.name));
        button->setMinimumWidth(char_width(button, 15));
        // The member pointer is copied into the handler because the table is local and gone by the
        // time a button is clicked.
        connect(button, &QPushButton::clicked, this,
                [this, &actions, export_to = b.export_to] { (actions.*export_to)(this); });
        formats->addWidget(button);
    }
    grid->addLayout(formats, 2, 0, 1, 2);
    auto* valuation = new QHBoxLayout;
    auto* report = new QPushButton(QStringLiteral("🛡️ Valuation Report (PDF)"), this);
    report->setObjectName(QStringLiteral("export_valuation_button"));
    report->setToolTip(QStringLiteral("For an insurer or an executor: melt, market and insured value of every holding "
                                      "as of now, with pictures, grading and invoices"));
    auto* per_holding = new QCheckBox(QStringLiteral("A page per holding"), this);
    per_holding->setObjectName(QStringLiteral("page_per_holding"));
    connect(report, &QPushButton::clicked, this, [this, &actions, per_holding] {
        actions.export_valuation_report(this, per_holding->isChecked());
    });
    valuation->addWidget(report);
    valuation->addWidget(per_holding);
    valuation->addStretch(1);
    grid->addLayout(valuation, 3, 0, 1, 2);
    auto* tax = new QHBoxLayout;
    auto* tax_report = new QPushButton(QStringLiteral("🧾 Tax Year Report (PDF / CSV)"), this);
    tax_report->setObjectName(QStringLiteral("export_tax_year_button"));
    tax_report->setToolTip(QStringLiteral("For an accountant: every sale of the tax year with the purchases it used, "
                                          "its gain, days held and term, and the year's totals"));
    auto* year = new QComboBox(this);
    year->setObjectName(QStringLiteral("tax_year_choice"));
    // The label is what the user sees; the first year travels along as item data, and the click
    // handler reads it back.
    for (const auto& [first_year, label] : actions.tax_years())
        year->addItem(QString::fromStdString(label), first_year);
    auto* format = new QComboBox(this);
    format->setObjectName(QStringLiteral("tax_year_format"));
    format->addItems({QStringLiteral("PDF"), QStringLiteral("CSV")});
    // Must come after the loop that fills the years. With no year to choose, currentData() would
    // be invalid and toInt() would give 0, so the button stays disabled and its tooltip says why.
    tax_report->setEnabled(year->count() > 0);
    if (year->count() == 0)
        tax_report->setToolTip(QStringLiteral("No sales recorded yet"));
    connect(tax_report, &QPushButton::clicked, this, [this, &actions, year, format] {
        // Index 1 is CSV by the order of addItems above; reordering the formats would swap the two
        // outputs.
        actions.export_tax_year_report(this, year->currentData().toInt(), format->currentIndex() == 1);
    });
    tax->addWidget(tax_report);
    tax->addWidget(year);
    tax->addWidget(format);
    tax->addStretch(1);
    grid->addLayout(tax, 4, 0, 1, 2);
    auto* cancel = new QPushButton(QStringLiteral("Cancel"), this);
    cancel->setObjectName(QStringLiteral("cancel_button"));
    cancel->setMinimumWidth(char_width(cancel, 10));
    connect(cancel, &QPushButton::clicked, this, [this] { close(); });
    grid->addWidget(cancel, 5, 0, 1, 2, Qt::AlignHCenter);
    center_over_root(this, context.root, 400, 200);
}

}  // namespace velmora
