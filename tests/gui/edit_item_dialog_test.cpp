// SPDX-License-Identifier: GPL-3.0-or-later
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTreeView>

#include <filesystem>

#include "dialogs/edit_item_dialog.h"
#include "widgets/free_spin_box.h"
#include "gui/app_fixture.h"
#include "files/local_time.h"

namespace velmora::test {
namespace {

namespace fs = std::filesystem;

// Drives the edit dialog of a stored item through its named widgets, then checks the records in
// memory, the saved JSON and the attached files on disk. SetUp writes these four records and the
// files they name before the app starts; open() shows the dialog for one record and keeps it in
// the shared pointer that field(), text(), click() and row_widgets() read, so a test calls open()
// before them. File choices are queued in prompts before the click that asks for them, and message
// boxes are read back with last_box(). Attachment changes reach the record at once, while the text
// fields wait for Save.
const char* kCollection = R"([
  {"id": 1, "name": "Sample Bar", "metal_type": "Gold", "weight": 31.1, "purity": 0.9999,
   "purchase_price": 2500.0, "purchase_currency": "USD", "date_added": "2024-01-15 10:30:00"},
  {"id": 2, "name": "Imported", "metal_type": "Gold Plated", "quantity": 3, "weight": 10, "purity": 1,
   "purchase_price": 20, "purchase_date": "2023-05-01", "notes": "from csv", "date_added": "2024-01-15 10:30:00"},
  {"id": 3, "name": "With Files", "metal_type": "Silver", "quantity": 1, "weight": 31.1, "purity": 0.999,
   "purchase_price": 40.0, "purchase_currency": "NZD", "purchase_date": "2024-01-01", "notes": "",
   "date_added": "2024-01-15 10:30:00", "invoice": "invoices/invoice_3_20240101_000000.pdf",
   "image": "item_images/image_3_20240101_000000.png"},
  {"id": 4, "name": "US Mint 1oz Gold Eagle", "metal_type": "Gold", "quantity": 1, "weight": 31.1035,
   "purity": 0.9167, "purchase_price": 2500.0, "purchase_currency": "NZD", "purchase_date": "10/04/2024",
   "date_added": "2024-04-10 09:00:00"}
])";

class EditItem : public AppFixture {
protected:
    void SetUp() override
    {
        // The collection and both attachments must be on disk before start(), which brings up the
        // app that the tests then ask for these records.
        write_file("bullion_collection.json", kCollection);
        fs::create_directories("invoices");
        fs::create_directories("item_images");
        write_file("invoices/invoice_3_20240101_000000.pdf", "old invoice");
        write_file("item_images/image_3_20240101_000000.png", "old image");
        write_file("new scan.pdf", "new invoice");
        start();
    }
    // The index is a position in bullion_items, counted from zero, not the record's id: open(2)
    // edits the record with id 3.
    EditItemDialog* open(size_t index)
    {
        // A dialog closed earlier may still be waiting for deletion, and findChild could return
        // that one instead of the new one.
        flush_deletes();
        app->items().show_edit_dialog(index);
        dialog = root->findChild<EditItemDialog*>();
        return dialog;
    }
    template <typename T>
    T* field(const char* name)
    {
        // findChild matches class and object name together, so a widget of another class under the
        // right name also gives null. The expectation puts the name in the log.
        T* widget = dialog->findChild<T*>(QString::fromLatin1(name));
        EXPECT_NE(widget, nullptr) << name;
        return widget;
    }
    QString text(const char* name) { return field<QLineEdit>(name)->text(); }
    void click(const char* name) { field<QPushButton>(name)->click(); }
    // Object names of the visible widgets of an attachment row, left to right.
    QStringList row_widgets(const char* row_name)
    {
        auto* row = field<QWidget>(row_name);
        QStringList names;
        // widget() is null for layout entries that are spacers or nested layouts, so those are
        // passed over. isHidden() asks whether the widget itself was hidden, whatever the state of
        // its parents.
        for (int i = 0; i < row->layout()->count(); ++i) {
            QWidget* w = row->layout()->itemAt(i)->widget();
            if (w && !w->isHidden())
                names << w->objectName();
        }
        return names;
    }

    // Borrowed: the dialog is found below root, which owns it through Qt's parent chain. After a
    // close and a flush the pointer must be set again before use.
    EditItemDialog* dialog = nullptr;
};

TEST_F(EditItem, InitialTexts)
{
    open(0);
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Edit Bullion Item"));
    EXPECT_EQ(text("name"), QStringLiteral("Sample Bar"));
    // This record has no quantity, and the dialog shows it as one piece.
    EXPECT_EQ(field<FreeSpinBox>("quantity")->text_value(), QStringLiteral("1"));
    EXPECT_EQ(text("weight"), QStringLiteral("31.1"));
    EXPECT_EQ(text("purchase_price"), QStringLiteral("2500.00"));  // as people type an amount
    // The fields stand in Add Item's order: the metal before the name.
    EXPECT_LT(dialog->findChild<QWidget*>(QStringLiteral("metal_type"))->y(),
              dialog->findChild<QWidget*>(QStringLiteral("name"))->y());
    EXPECT_EQ(field<QComboBox>("purchase_currency")->currentText(), QStringLiteral("USD"));
    // The record has no purchase_date, so the field is filled with today's local date.
    EXPECT_EQ(text("purchase_date"), QString::fromStdString(format_local_time(std::time(nullptr), kDatePattern)));
    EXPECT_EQ(field<QLabel>("invoice_status")->text(), QStringLiteral("No file selected"));
    dialog->close();
    flush_deletes();

    open(1);
    EXPECT_EQ(field<QComboBox>("metal_type")->currentText(), QStringLiteral("Gold Plated"));
    EXPECT_EQ(field<FreeSpinBox>("quantity")->text_value(), QStringLiteral("3"));
    // The weight is the whole number 10 in the JSON and gains no decimals, unlike the price above,
    // which is always given two.
    EXPECT_EQ(text("weight"), QStringLiteral("10"));
    EXPECT_EQ(field<QComboBox>("purchase_currency")->currentText(), QStringLiteral("NZD"));  // the display currency
    EXPECT_EQ(field<QPlainTextEdit>("notes")->toPlainText(), QStringLiteral("from csv"));
}

TEST_F(EditItem, SaveWritesFieldsInPlaceAndKeepsAnUnknownType)
{
    open(1);
    // An empty name is accepted. The box then reads "Updated !", with nothing between the space
    // and the mark.
    field<QLineEdit>("name")->setText(QString());
    click("save_changes_button");
    EXPECT_EQ(last_box(), QStringLiteral("Success / Updated !"));
    const JsonValue& record = app->collection().lists.bullion_items[1];
    EXPECT_EQ(record.find("name")->as_text(), "");
    EXPECT_EQ(record.find("metal_type")->as_text(), "Gold Plated");
    // The file held the integer 10; saving turns the weight into a real number even though nobody
    // edited it.
    EXPECT_TRUE(record.find("weight")->is_real());
    // Record 2 came without a currency, so the key is new and goes last. Counting from zero, id,
    // name and metal_type come before quantity at position 3, as they did in the file.
    EXPECT_EQ(record.members().back().key, "purchase_currency");  // added at the end
    EXPECT_EQ(record.members()[3].key, "quantity");               // kept in place
    // Reads the file as well as the memory, so the save must have reached the disk by the time the
    // click returns.
    EXPECT_NE(read_file("bullion_collection.json").find("\"metal_type\": \"Gold Plated\""), std::string::npos);
}

TEST_F(EditItem, BadNumberLeavesTheRecordAlone)
{
    // Taken by value: a reference would follow any change to the record and the comparisons below
    // could not fail.
    const JsonValue before = app->collection().lists.bullion_items[0];
    open(0);
    // The name and the metal are valid changes. If the save wrote fields one after another before
    // checking the quantity, they would show up in the record.
    field<QLineEdit>("name")->setText(QStringLiteral("New Name"));
    field<QComboBox>("metal_type")->setCurrentText(QStringLiteral("Silver"));
    field<FreeSpinBox>("quantity")->set_text_value(QStringLiteral("2.5"));
    click("save_changes_button");
    EXPECT_EQ(last_box(),
              QStringLiteral("Error / Please check your inputs: Quantity: could not convert '2.5' to a whole number"));
    // The dialog stays open with what was typed, so the entry can be corrected.
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_EQ(app->collection().lists.bullion_items[0], before);
    click("cancel_button");
    EXPECT_EQ(app->collection().lists.bullion_items[0], before);
}

TEST_F(EditItem, AttachNewBesideAnExistingInvoice)
{
    open(2);
    // The label keeps the first 17 characters and adds three dots, 20 in all. The name "new
    // scan.pdf", with 12 characters, is shown whole further down.
    EXPECT_EQ(field<QLabel>("invoice_status")->text(), QStringLiteral("invoice_3_2024010..."));
    // Queued before the click, because the file prompt is answered while the click is being
    // handled.
    prompts.files = {QString::fromStdString(fs::absolute("new scan.pdf").string())};
    click("invoice_attach_new");

    const std::string named(app->collection().lists.bullion_items[2].find("invoice")->as_text());
    // rfind with position 0 only tests the start of the string. The copy is named after the item's
    // id, 3, and its last part is left open because it is not fixed.
    EXPECT_EQ(named.rfind("invoices/invoice_3_", 0), 0u) << named;
    EXPECT_TRUE(named.ends_with(".pdf"));
    EXPECT_EQ(read_file(named), "new invoice");
    EXPECT_EQ(read_file("invoices/invoice_3_20240101_000000.pdf"), "old invoice");
    // The label shows the name of the file that was picked, not the name its copy was given.
    EXPECT_EQ(field<QLabel>("invoice_status")->text(), QStringLiteral("new scan.pdf"));
    // Saved at once, not at the next price cycle: offline or at exit it is not lost.
    EXPECT_NE(read_file("bullion_collection.json").find("\"invoice\": \"" + named + "\""), std::string::npos);
    // The first pair of buttons belongs to the invoice the record already had, the second to the
    // copy just attached, with the attach button between them.
    EXPECT_EQ(row_widgets("invoice_row"),
              (QStringList{QStringLiteral("invoice_status"), QStringLiteral("invoice_view_0"),
                           QStringLiteral("invoice_remove_0"), QStringLiteral("invoice_attach_new"),
                           QStringLiteral("invoice_view_1"), QStringLiteral("invoice_remove_1")}));

    // The older View still opens the older file.
    click("invoice_view_0");
    click("invoice_view_1");
    // Each View button keeps the path it was made for, so the first one still opens the old
    // invoice although the record now names the copy.
    EXPECT_EQ(desktop.opened,
              (QStringList{QStringLiteral("invoices/invoice_3_20240101_000000.pdf"), QString::fromStdString(named)}));

    // The newest Remove deletes its copy once it can no longer be undone; the older file stays.
    click("invoice_remove_1");
    EXPECT_TRUE(fs::exists(named));
    // The key goes altogether: it is neither left empty nor set back to the older invoice.
    EXPECT_FALSE(app->collection().lists.bullion_items[2].contains("invoice"));
    EXPECT_EQ(field<QLabel>("invoice_status")->text(), QStringLiteral("No file selected"));
    // The six widgets listed above, less the View and Remove pair of the copy.
    EXPECT_EQ(row_widgets("invoice_row").size(), 4);
    app->collection().forget_history();
    EXPECT_FALSE(fs::exists(named));
    EXPECT_TRUE(fs::exists("invoices/invoice_3_20240101_000000.pdf"));
}

TEST_F(EditItem, RemoveThenCancelKeepsTheRemovalButNotTheInvoiceFile)
{
    open(2);
    // Remove changes the record on the click itself, so the Cancel that follows has nothing to
    // take back.
    click("invoice_remove_0");
    click("cancel_button");
    EXPECT_FALSE(app->collection().lists.bullion_items[2].contains("invoice"));
    EXPECT_TRUE(fs::exists("invoices/invoice_3_20240101_000000.pdf"));
    app->refresh_display();
    // The table is refreshed first; its cell for this record must then be empty, not keep the old
    // file name.
    EXPECT_EQ(root->findChild<QTreeView*>(QStringLiteral("tree"))->model()->index(2, 9).data().toString(), QString());
}

TEST_F(EditItem, ImageRemoveDeletesOnlyFilesInsideTheImagesFolder)
{
    open(2);
    click("image_remove_0");
    EXPECT_FALSE(app->collection().lists.bullion_items[2].contains("image"));
    // Undoable: the picture goes only once the removal can no longer be undone.
    EXPECT_TRUE(fs::exists("item_images/image_3_20240101_000000.png"));
    dialog->close();
    flush_deletes();
    // Undo can bring back a usable reference only because the picture was left on disk when it was
    // removed.
    app->undo_redo().undo();
    EXPECT_TRUE(app->collection().lists.bullion_items[2].contains("image"));
    open(2);
    click("image_remove_0");
    dialog->close();
    flush_deletes();
    app->collection().forget_history();
    EXPECT_FALSE(fs::exists("item_images/image_3_20240101_000000.png"));
    // The backups keep their own link to it.
    EXPECT_TRUE(fs::exists("backups/item_images/image_3_20240101_000000.png"));

    // A record naming a file elsewhere loses the reference, never the file.
    write_file("precious.png", "not ours");
    // Set on the record directly, with an absolute path outside item_images, so the dialog has no
    // part in how it got there.
    app->collection().lists.bullion_items[2].set("image", JsonValue::text(fs::absolute("precious.png").string()));
    open(2);
    click("image_remove_0");
    // This is the step that deleted the picture above, so the check below it would catch a
    // deletion outside the folder.
    app->collection().forget_history();
    EXPECT_EQ(read_file("precious.png"), "not ours");
    EXPECT_FALSE(app->collection().lists.bullion_items[2].contains("image"));
}

TEST_F(EditItem, MissingFilesAndFailedCopies)
{
    app->items().open_invoice_file(QStringLiteral("invoices/gone.pdf"));
    EXPECT_EQ(last_box(), QStringLiteral("Error / Invoice file not found"));
    app->items().open_image_file(QStringLiteral("item_images/gone.png"));
    EXPECT_EQ(last_box(), QStringLiteral("Error / Image file not found"));
    // The picture exists, so the call gets past the missing-file check and reports the failure
    // text of the desktop opener.
    desktop.failure = QStringLiteral("xdg-open: not found");
    app->items().open_image_file(QStringLiteral("item_images/image_3_20240101_000000.png"));
    EXPECT_EQ(last_box(), QStringLiteral("Error / Could not open image: xdg-open: not found"));

    open(0);
    prompts.files = {QStringLiteral("/nonexistent/scan.pdf")};
    click("invoice_attach_new");
    // Only the start is compared, since the rest of the message is the reason for the failed copy.
    EXPECT_TRUE(last_box().startsWith(QStringLiteral("Error / Could not attach file: ")));
    EXPECT_FALSE(app->collection().lists.bullion_items[0].contains("invoice"));
}

// Kept before dates were checked: the date is shown in error and must be a
// day to save; the name's hint and its weight question work as in Add Item.
TEST_F(EditItem, AStoredDateThatIsNotADayIsShownInErrorAndTheNameHints)
{
    open(3);
    auto* problem = field<QLabel>("purchase_date_problem");
    EXPECT_TRUE(problem->isVisibleTo(dialog));
    EXPECT_TRUE(problem->text().startsWith(QStringLiteral("⚠ Purchase date: '10/04/2024' is not a day")));
    // 33.931 g is the whole coin: times 0.9167 it gives about 31.1 g, one troy ounce of fine gold.
    // The record stores 31.1035, the fine weight, and that difference raises the question below.
    EXPECT_EQ(field<QLabel>("pick_hint")->text(),
              QStringLiteral("US Mint 1oz Gold Eagle: 33.931 g (1 oz fine), purity 0.9167"));

    click("save_changes_button");
    EXPECT_EQ(last_box(), QStringLiteral("Error / Purchase date: '10/04/2024' is not a day on the calendar; please "
                                         "enter it as YYYY-MM-DD"));
    EXPECT_EQ(dialog->focusWidget(), field<QLineEdit>("purchase_date"));
    field<QLineEdit>("purchase_date")->setText(QStringLiteral("2024-04-10"));
    click("save_changes_button");
    // With the date corrected, the save gets as far as the weight question. No answer is queued
    // for it, so nothing is saved, not even the good date.
    EXPECT_EQ(prompts.shown.back().title, QStringLiteral("Weight Differs From the Name"));
    EXPECT_EQ(app->collection().lists.bullion_items[3].find("purchase_date")->as_text(), "10/04/2024");  // asked, No

    // Takes the hint's weight into the form, after which the save goes through without the
    // question.
    click("use_hint_button");
    click("save_changes_button");
    const JsonValue& saved = app->collection().lists.bullion_items[3];
    EXPECT_EQ(saved.find("purchase_date")->as_text(), "2024-04-10");
    EXPECT_EQ(saved.find("weight")->as_double(), 33.931);
    EXPECT_EQ(last_box(), QStringLiteral("Success / Updated US Mint 1oz Gold Eagle!"));
}

TEST_F(EditItem, EditSelectedNeedsASelection)
{
    app->items().edit_selected();
    EXPECT_EQ(last_box(), QStringLiteral("Warning / Please select an item to edit"));
    // The warning stands in place of the dialog; none is created.
    EXPECT_EQ(root->findChild<EditItemDialog*>(), nullptr);

    auto* tree = root->findChild<QTreeView*>(QStringLiteral("tree"));
    // The Rows flag widens the selection from the one cell to its whole row, here the second
    // record.
    tree->selectionModel()->select(tree->model()->index(1, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
    app->items().edit_selected();
    // Opened by edit_selected() and not by open(), so the pointer is set by hand before text()
    // uses it.
    dialog = root->findChild<EditItemDialog*>();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(text("name"), QStringLiteral("Imported"));
}

}  // namespace
}  // namespace velmora::test
