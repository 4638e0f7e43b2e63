// SPDX-License-Identifier: GPL-3.0-or-later
// The Edit dialog's grading section and the certificate's verify link.
#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QToolButton>
#include <QTreeView>

#include "catalogue/grading.h"
#include "dialogs/edit_item_dialog.h"
#include "dialogs/grading_section.h"
#include "gui/app_fixture.h"
#include "present/portfolio_contents.h"
#include "files/local_time.h"
#include "views/portfolio_tab.h"
#include "support/two_holdings.h"

namespace velmora::test {
namespace {

// Drives the grading section of the edit dialog from typed text to saved record. Two holdings are
// written to the collection file before the application starts, and the test then works on the one
// at index 1 through a single chain of steps: a refused certificate number, an accepted one, a
// reopened dialog, then the verify link outside the dialog. Each step builds on the record and the
// list of opened addresses left by the one before, so their order matters.
class GradingGui : public AppFixture {
protected:
    void SetUp() override
    {
        write_file("bullion_collection.json", python_json_dump(kTwoHoldings));
        start();
    }
    // Pending deletes are flushed first because findChild returns the first match, and a closed
    // dialog still waiting for deletion would be found in place of the new one.
    EditItemDialog* open(size_t index)
    {
        flush_deletes();
        app->items().show_edit_dialog(index);
        return root->findChild<EditItemDialog*>();
    }
    static void type(QWidget* dialog, const char* name, const QString& text)
    {
        dialog->findChild<QLineEdit*>(QString::fromLatin1(name))->setText(text);
    }
    static void save(QWidget* dialog)
    {
        dialog->findChild<QPushButton*>(QStringLiteral("save_changes_button"))->click();
    }
};

TEST_F(GradingGui, SectionClosedUntilOpenedCheckedSavedAndVerified)
{
    EditItemDialog* dialog = open(1);
    ASSERT_NE(dialog, nullptr);
    auto* section = dialog->findChild<GradingSection*>();
    ASSERT_NE(section, nullptr);
    EXPECT_FALSE(section->is_open());  // closed by default
    dialog->findChild<QToolButton*>(QStringLiteral("grading_toggle"))->click();
    EXPECT_TRUE(section->is_open());
    auto* verify = dialog->findChild<QPushButton*>(QStringLiteral("verify_certificate_button"));
    EXPECT_FALSE(verify->isEnabled());  // no certificate yet

    dialog->findChild<QComboBox*>(QStringLiteral("grading_service"))->setCurrentText(QStringLiteral("NGC"));
    type(dialog, "grade", QStringLiteral("PF-69 Ultra Cameo"));
    type(dialog, "cert_number", QStringLiteral("12 34"));
    // The space in "12 34" makes the save fail as a whole: the record gains no cert_number, and
    // the dialog stays open for the corrected entry.
    save(dialog);
    EXPECT_EQ(last_box(), QStringLiteral("Error / Certificate Number may hold only letters, digits and dashes"));
    EXPECT_FALSE(app->collection().lists.bullion_items[1].contains("cert_number"));

    type(dialog, "cert_number", QStringLiteral("1234567-001"));
    // The button follows the text in the field, so the link works before anything is saved.
    EXPECT_TRUE(verify->isEnabled());
    verify->click();
    // The last part of the address is the number taken from the grade: PF-69 Ultra Cameo gives 69.
    EXPECT_EQ(desktop.urls.value(0), QStringLiteral("https://www.ngccoin.com/certlookup/1234567-001/69/"));

    type(dialog, "numismatic_value", QStringLiteral("4500"));
    save(dialog);
    EXPECT_EQ(last_box(), QStringLiteral("Success / Updated Kiwi!"));
    const JsonValue& kiwi = app->collection().lists.bullion_items[1];
    EXPECT_EQ(grading_of(kiwi).cert_number, "1234567-001");
    EXPECT_EQ(grading_of(kiwi).currency, "NZD");  // the display currency, as offered
    EXPECT_EQ(grading_of(kiwi).valued_on, local_today());
    // The name cell says it is graded.
    const QString tip = find<QTreeView>("tree")->model()->index(1, ColumnName).data(Qt::ToolTipRole).toString();
    EXPECT_TRUE(tip.startsWith(QStringLiteral("🏅 NGC PF-69 Ultra Cameo, certificate 1234567-001"))) << tip.toStdString();

    // Opened again, the section shows what is kept; an unusual grade is asked about.
    dialog = open(1);
    section = dialog->findChild<GradingSection*>();
    EXPECT_TRUE(section->is_open());
    type(dialog, "grade", QStringLiteral("Very nice"));
    // The answer is queued before the save that asks the question. Answering no keeps the stored
    // grade and leaves the dialog open, hence the close below.
    prompts.answers = {false};
    save(dialog);
    EXPECT_EQ(prompts.shown.back().title, QStringLiteral("Unusual Grade"));
    EXPECT_EQ(grading_of(app->collection().lists.bullion_items[1]).grade, "PF-69 Ultra Cameo");
    dialog->close();

    // The row menu opens the same page.
    app->portfolio()->select_only(1);
    app->items().verify_selected_certificate();
    // Second address opened. It still ends in 69 because the declined grade never reached the
    // record.
    EXPECT_EQ(desktop.urls.value(1), QStringLiteral("https://www.ngccoin.com/certlookup/1234567-001/69/"));

    // No browser starts: the address is shown to copy, with why.
    desktop.url_failure = QStringLiteral("xdg-open: could not be started");
    app->items().verify_selected_certificate();
    EXPECT_EQ(last_box(), QStringLiteral("Open in Browser / No browser could be opened (xdg-open: could not be started). "
                                         "The address, to copy into one:\n\n"
                                         "https://www.ngccoin.com/certlookup/1234567-001/69/"));
}

}  // namespace
}  // namespace velmora::test
