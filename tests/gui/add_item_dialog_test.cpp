// SPDX-License-Identifier: GPL-3.0-or-later
#include <QComboBox>
#include <QLabel>
#include <QTest>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>

#include <filesystem>

#include "dialogs/add_item_dialog.h"
#include "widgets/free_spin_box.h"
#include "gui/app_fixture.h"
#include "json/json_writer.h"
#include "files/local_time.h"

namespace velmora::test {
namespace {

namespace fs = std::filesystem;

// Drives the add-item dialog of a running application through its named widgets, then checks the
// message boxes, the lists in memory and the files on disk. The usual path is open(), fill fields,
// click save, then read last_box() and the newest record. A successful save closes the dialog,
// while a refused one leaves it open with the collection unchanged. Files that the application
// should find at its start must be written before the first open(), and widget pointers must be
// fetched again after each new one.
class AddItem : public AppFixture {
protected:
    AddItemDialog* open()
    {
        // The application starts once per test, so dialogs opened later share one collection and
        // the records add up.
        if (!app)
            start();
        // A closed dialog lives on until its deferred deletion runs; without this, the search
        // below could return the old one.
        flush_deletes();
        app->items().show_add_dialog();
        dialog = root->findChild<AddItemDialog*>();
        return dialog;
    }
    template <typename T>
    T* field(const char* name)
    {
        // Both the object name and the widget type must match; otherwise the result is null and
        // the failure names the field.
        T* widget = dialog->findChild<T*>(QString::fromLatin1(name));
        EXPECT_NE(widget, nullptr) << name;
        return widget;
    }
    void type(const char* name, const QString& text) { field<QLineEdit>(name)->setText(text); }
    void click(const char* name) { field<QPushButton>(name)->click(); }
    bool dialog_open()
    {
        flush_deletes();
        // The pointers are compared first: once the dialog is deleted the stored pointer dangles,
        // and the comparison stops isVisible() from being called on it.
        return root->findChild<AddItemDialog*>() == dialog && dialog->isVisible();
    }

    // The dialog of the latest open(), owned by the Qt side and not by the test; it is stale after
    // a deletion until open() runs again.
    AddItemDialog* dialog = nullptr;
};

TEST_F(AddItem, OpensEmptyWithTheGoldCatalogue)
{
    open();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Add New Bullion Item"));
    EXPECT_EQ(dialog->size(), QSize(750, 850));
    EXPECT_TRUE(dialog->isModal());
    auto* items = field<QComboBox>("item");
    EXPECT_EQ(items->count(), 33);
    EXPECT_EQ(items->itemText(0), QStringLiteral("NZ Mint 1oz Gold Kiwi"));
    // The catalogue is listed but nothing is picked, which is why a save without any name is
    // refused in NameRules.
    EXPECT_EQ(items->currentText(), QString());
    EXPECT_EQ(field<FreeSpinBox>("quantity")->text_value(), QStringLiteral("1"));
    EXPECT_EQ(field<QLineEdit>("weight")->text(), QStringLiteral("31.1"));
    EXPECT_EQ(field<QLineEdit>("purity")->text(), QStringLiteral("0.9999"));
    EXPECT_EQ(field<QComboBox>("purchase_currency")->currentText(), QStringLiteral("NZD"));
    // The date depends on the day of the run, so only its shape is checked.
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^\\d{4}-\\d{2}-\\d{2}$"))
                    .match(field<QLineEdit>("purchase_date")->text()).hasMatch());
}

// A custom name is trimmed and wins over the picked one; a name typed into the list box is stored
// with its spaces.
TEST_F(AddItem, NameRules)
{
    const struct {
        const char* custom;
        const char* picked;
        const char* stored;
    } cases[] = {
        {"  My Coin  ", "", "My Coin"},
        {"", " Typed Untrimmed ", " Typed Untrimmed "},
        {"Custom Wins", "NZ Mint 1oz Gold Kiwi", "Custom Wins"},
    };
    for (const auto& c : cases) {
        open();
        type("custom_name", QString::fromUtf8(c.custom));
        // Sets free text in the editable box, so names outside the catalogue can be tried as well.
        field<QComboBox>("item")->setEditText(QString::fromUtf8(c.picked));
        type("purchase_price", QStringLiteral("100"));
        click("save_item_button");
        // Stops here if nothing was saved, since back() on an empty list is undefined; the last
        // box then tells why.
        ASSERT_FALSE(app->collection().lists.bullion_items.empty()) << last_box().toStdString();
        EXPECT_EQ(app->collection().lists.bullion_items.back().find("name")->as_text(), c.stored);
        EXPECT_EQ(last_box(), QStringLiteral("Success / Added %1 to your collection!").arg(QString::fromUtf8(c.stored)));
        flush_deletes();
    }

    open();
    type("purchase_price", QStringLiteral("100"));
    click("save_item_button");
    EXPECT_EQ(last_box(), QStringLiteral("Error / Please select or enter an item name"));
    EXPECT_TRUE(dialog_open());
    // The three saves of the loop remain, and the refused fourth added nothing.
    EXPECT_EQ(app->collection().lists.bullion_items.size(), 3u);
}

// The first row has all four numbers wrong and only the quantity is reported, which shows it is
// checked first. The later rows break one field each.
TEST_F(AddItem, EachNumberIsCheckedInOrderAndNothingChangesOnFailure)
{
    const struct {
        const char* quantity;
        const char* weight;
        const char* purity;
        const char* price;
        const char* reason;
        const char* focused;  // the field named, focused for typing over
    } cases[] = {
        {"2.5", "x", "y", "", "Quantity: could not convert '2.5' to a whole number", "quantity"},
        {"1", "heavy", "0.999", "10", "Weight: could not convert 'heavy' to a number", "weight"},
        {"1", "31.1", "", "10", "Purity: could not convert '' to a number", "purity"},
        {"1", "31.1", "0.999", "", "Purchase Price: could not convert '' to a number", "purchase_price"},
    };
    // One dialog serves all the rows, because a refused save leaves it open with the name still
    // filled in.
    open();
    type("custom_name", QStringLiteral("Coin"));
    for (const auto& c : cases) {
        field<FreeSpinBox>("quantity")->set_text_value(QString::fromUtf8(c.quantity));
        type("weight", QString::fromUtf8(c.weight));
        type("purity", QString::fromUtf8(c.purity));
        type("purchase_price", QString::fromUtf8(c.price));
        click("save_item_button");
        EXPECT_EQ(last_box(), QStringLiteral("Error / Please check your inputs: ") + QString::fromUtf8(c.reason));
        QWidget* named = dialog->findChild<QWidget*>(QString::fromLatin1(c.focused));
        // Asks for the focus inside the dialog, which is known even when the window is not the
        // active one.
        QWidget* focused = dialog->focusWidget();
        // A spin box can leave the focus with an editor inside it, so a descendant of the named
        // field counts too.
        EXPECT_TRUE(focused && (focused == named || named->isAncestorOf(focused))) << c.focused;
        EXPECT_TRUE(dialog_open());
        EXPECT_TRUE(app->collection().lists.bullion_items.empty());
    }
    EXPECT_FALSE(fs::exists("bullion_collection.json"));
}

TEST_F(AddItem, QuantityTextIsFreeButArrowsKeepTheBounds)
{
    open();
    auto* quantity = field<FreeSpinBox>("quantity");
    // The arrows stop at the bounds: 1 minus 1 stays 1, and 999 plus 5 ends at 1000.
    quantity->stepBy(-1);
    EXPECT_EQ(quantity->text_value(), QStringLiteral("1"));
    quantity->set_text_value(QStringLiteral("999"));
    quantity->stepBy(5);
    EXPECT_EQ(quantity->text_value(), QStringLiteral("1000"));

    type("custom_name", QStringLiteral("Coin"));
    type("purchase_price", QStringLiteral("5"));
    const struct {
        const char* typed;
        bool stored;
        std::int64_t value;
    } cases[] = {{"0", true, 0}, {"1001", true, 1001}, {"-3", true, -3}, {"2.5", false, 0}};
    for (const auto& c : cases) {
        quantity->clear();
        // Real key presses pass through the field's input checks, unlike set_text_value, so the
        // comparison below shows that no character is swallowed.
        QTest::keyClicks(quantity, QString::fromUtf8(c.typed));
        EXPECT_EQ(quantity->text_value(), QString::fromUtf8(c.typed));
        click("save_item_button");
        // Numbers outside the arrows' bounds are stored as typed, even zero and negative ones;
        // only text that is not a whole number is refused.
        if (c.stored) {
            ASSERT_FALSE(app->collection().lists.bullion_items.empty());
            EXPECT_EQ(app->collection().lists.bullion_items.back().find("quantity")->as_integer(), c.value);
            open();
            type("custom_name", QStringLiteral("Coin"));
            type("purchase_price", QStringLiteral("5"));
            // The save closed the dialog that held the old spin box, so the pointer must be taken
            // from the new one before the next round.
            quantity = field<FreeSpinBox>("quantity");
        } else {
            EXPECT_TRUE(dialog_open());
        }
    }
    // 0, 1001 and -3 were stored; 2.5 was not.
    EXPECT_EQ(app->collection().lists.bullion_items.size(), 3u);
}

TEST_F(AddItem, SavedRecordKeysKindsIdsAndAttachmentCopies)
{
    // With ids 1 to 4 taken, the new record must get 5, which also appears in the names of its
    // attachments.
    write_file("bullion_collection.json", R"([{"id": 1}, {"id": 2}, {"id": 3}, {"id": 4}])");
    write_file("scan.PDF", "%PDF-1.4");
    write_file("first.pdf", "first choice");
    write_file("coin photo.png", "png");
    open();
    type("custom_name", QStringLiteral("Kiwi"));
    field<FreeSpinBox>("quantity")->set_text_value(QStringLiteral("2"));
    type("weight", QStringLiteral("31"));
    type("purity", QStringLiteral("0.9999"));
    type("purchase_price", QStringLiteral("2500"));
    field<QComboBox>("purchase_currency")->setCurrentText(QStringLiteral("USD"));
    type("purchase_date", QStringLiteral("2024-01-15"));
    field<QPlainTextEdit>("notes")->setPlainText(QStringLiteral("  bought at the fair\nsecond line\n"));
    // The scripted file choices are used up in this order, one for each click on an attach button.
    prompts.files = {QString::fromStdString(fs::absolute("first.pdf").string()),
                     QString::fromStdString(fs::absolute("scan.PDF").string()),
                     QString::fromStdString(fs::absolute("coin photo.png").string())};
    click("attach_invoice_button");
    click("attach_invoice_button");  // a second choice replaces the first
    click("attach_image_button");
    EXPECT_EQ(field<QLabel>("invoice_status")->text(), QStringLiteral("scan.PDF"));
    EXPECT_TRUE(fs::is_empty("invoices"));  // nothing copied before saving

    const std::time_t before = std::time(nullptr);
    click("save_item_button");
    ASSERT_EQ(app->collection().lists.bullion_items.size(), 5u);
    EXPECT_EQ(last_box(), QStringLiteral("Success / Added Kiwi to your collection!"));
    flush_deletes();
    EXPECT_EQ(root->findChild<AddItemDialog*>(), nullptr);

    const JsonValue& record = app->collection().lists.bullion_items.back();
    std::vector<std::string> keys;
    for (const auto& m : record.members())
        keys.push_back(m.key.str());
    // The order matters as well as the set, because the keys are written to the file in it; the
    // attachments come after date_added.
    EXPECT_EQ(keys, (std::vector<std::string>{"id", "name", "metal_type", "quantity", "weight", "purity",
                                              "purchase_price", "purchase_currency", "purchase_date", "notes",
                                              "date_added", "invoice", "image"}));
    EXPECT_EQ(record.find("id")->as_integer(), 5);
    // Spaces and line breaks around the notes are dropped, while the break between the two lines
    // is kept.
    EXPECT_EQ(record.find("notes")->as_text(), "bought at the fair\nsecond line");
    // The clock may move on to the next second during the save, so the name may carry the time
    // from before it or from after it.
    const std::string stamp = format_local_time(before, kFileStampPattern);
    const std::string later = format_local_time(std::time(nullptr), kFileStampPattern);
    const std::string invoice(record.find("invoice")->as_text());
    EXPECT_TRUE(invoice == "invoices/invoice_5_" + stamp + ".PDF" || invoice == "invoices/invoice_5_" + later + ".PDF")
        << invoice;
    // The content is that of scan.PDF, whose ending keeps its capitals in the copy's name.
    EXPECT_EQ(read_file(invoice), "%PDF-1.4");
    // A single file in the folder shows that the replaced first choice was never copied.
    EXPECT_EQ(std::distance(fs::directory_iterator("invoices"), fs::directory_iterator()), 1);
    EXPECT_EQ(record.find("image")->as_text().rfind("item_images/image_5_", 0), 0u);

    const std::string saved = read_file("bullion_collection.json");
    // The typed 31 and 2500 are written as reals, 31.0 and 2500.0, while the quantity stays the
    // whole number 2.
    EXPECT_NE(saved.find("\"quantity\": 2,\n    \"weight\": 31.0,\n    \"purity\": 0.9999,\n"
                         "    \"purchase_price\": 2500.0,\n    \"purchase_currency\": \"USD\""),
              std::string::npos)
        << saved;
}

TEST_F(AddItem, FailedCopyStopsTheSave)
{
    write_file("vanishing.pdf", "x");
    open();
    type("custom_name", QStringLiteral("Coin"));
    type("purchase_price", QStringLiteral("5"));
    prompts.files = {QString::fromStdString(fs::absolute("vanishing.pdf").string())};
    click("attach_invoice_button");
    // The file disappears between choosing and saving. Copying happens only at the save, so that
    // is where it fails, before any record is added or written.
    fs::remove("vanishing.pdf");
    click("save_item_button");
    EXPECT_TRUE(last_box().startsWith(QStringLiteral("Error / Could not attach file: "))) << last_box().toStdString();
    EXPECT_TRUE(dialog_open());
    EXPECT_TRUE(app->collection().lists.bullion_items.empty());
    EXPECT_FALSE(fs::exists("bullion_collection.json"));
}

TEST_F(AddItem, CancelCopiesNothing)
{
    write_file("scan.pdf", "x");
    open();
    prompts.files = {QString::fromStdString(fs::absolute("scan.pdf").string())};
    // Choosing a file only remembers its path, so cancelling leaves no copy behind to clean up.
    click("attach_invoice_button");
    click("cancel_button");
    flush_deletes();
    EXPECT_EQ(root->findChild<AddItemDialog*>(), nullptr);
    EXPECT_TRUE(fs::is_empty("invoices"));
    EXPECT_TRUE(app->collection().lists.bullion_items.empty());
}

TEST_F(AddItem, QuickSaveOfACustomItem)
{
    // The taken name belongs to a platinum item while the form shows gold, so the duplicate check
    // goes across metals.
    write_file("custom_items.json", R"([{"name": "Taken", "metal_type": "Platinum", "weight": 1.0, "purity": 1.0}])");
    open();
    click("save_custom_button");
    EXPECT_EQ(last_box(), QStringLiteral("Error / Please enter a custom item name"));

    type("custom_name", QStringLiteral("Taken"));
    type("weight", QStringLiteral("heavy"));
    click("save_custom_button");  // the number check comes before the duplicate check
    EXPECT_EQ(last_box(), QStringLiteral("Error / Please check your inputs. Weight and purity must be numbers."));

    type("weight", QStringLiteral("31.1"));
    click("save_custom_button");
    EXPECT_EQ(last_box(), QStringLiteral("Info / 'Taken' already exists in custom items"));
    EXPECT_EQ(app->collection().lists.custom_items.size(), 1u);

    type("custom_name", QStringLiteral("  Shiny Round "));
    type("weight", QStringLiteral("31"));
    // The category follows the metal chosen above.
    auto* metal = field<QComboBox>("metal_type");
    metal->setCurrentText(QStringLiteral("Silver"));
    // Setting the text from code does not send activated, which Qt keeps for a user's choice, so
    // it is sent by hand to make the dialog follow the metal.
    metal->activated(metal->currentIndex());
    EXPECT_EQ(field<QComboBox>("custom_category")->currentText(), QStringLiteral("Silver"));
    click("save_custom_button");
    EXPECT_EQ(last_box(), QStringLiteral("Success / Saved 'Shiny Round' to Silver custom items!"));
    ASSERT_EQ(app->collection().lists.custom_items.size(), 2u);
    // The stored name is trimmed, the typed 31 becomes 31.0, and the purity is the form's default.
    EXPECT_EQ(write_json(app->collection().lists.custom_items.back(), "\n"),
              "{\n  \"name\": \"Shiny Round\",\n  \"metal_type\": \"Silver\",\n  \"weight\": 31.0,\n"
              "  \"purity\": 0.9999\n}");
    EXPECT_TRUE(fs::exists("custom_items.json"));
    EXPECT_TRUE(dialog_open());
    // A quick save changes nothing in the form: the name keeps its spaces and the bullion item can
    // still be completed.
    EXPECT_EQ(field<QLineEdit>("custom_name")->text(), QStringLiteral("  Shiny Round "));

    // The list was recomputed for Silver, the metal shown: it offers the new name; Gold does not.
    auto* items = field<QComboBox>("item");
    // The new name is the last of the 39 entries, at index 38.
    EXPECT_EQ(items->count(), 39);
    EXPECT_EQ(items->itemText(38), QStringLiteral("Shiny Round"));
    metal->setCurrentText(QStringLiteral("Gold"));
    Q_EMIT metal->activated(metal->currentIndex());
    EXPECT_EQ(items->findText(QStringLiteral("Shiny Round")), -1);
}

TEST_F(AddItem, APickThatImpliesAWeightHintsAndFillsOnlyWhenAsked)
{
    write_file("custom_items.json", R"([{"name": "Silver Dragon 2oz Round", "metal_type": "Silver", "weight": 62.2,
        "purity": 0.999}])");
    open();
    auto* hint = field<QLabel>("pick_hint");
    auto* use = field<QPushButton>("use_hint_button");
    auto* metal = field<QComboBox>("metal_type");
    auto* item = field<QComboBox>("item");
    // isVisibleTo asks whether the label would show if the dialog did, so the answer does not
    // depend on the dialog being on screen.
    EXPECT_FALSE(hint->isVisibleTo(dialog));

    item->setCurrentText(QStringLiteral("Perth Mint 1/2oz Gold Kangaroo"));
    EXPECT_TRUE(hint->isVisibleTo(dialog));
    // Half of a troy ounce of 31.1035 g is 15.55175 g, shown as 15.5518.
    EXPECT_EQ(hint->text(), QStringLiteral("Perth Mint 1/2oz Gold Kangaroo: 15.5518 g, purity 0.9999"));
    EXPECT_EQ(field<QLineEdit>("weight")->text(), QStringLiteral("31.1"));  // nothing filled yet
    use->click();
    EXPECT_EQ(field<QLineEdit>("weight")->text(), QStringLiteral("15.5518"));
    EXPECT_EQ(field<QLineEdit>("purity")->text(), QStringLiteral("0.9999"));
    // Once the form holds the suggested numbers, the hint turns into a confirmation and the button
    // has nothing left to do.
    EXPECT_EQ(hint->text(), QStringLiteral("✔ matches"));
    EXPECT_FALSE(use->isVisibleTo(dialog));

    metal->setCurrentText(QStringLiteral("Silver"));
    // Called directly because the text set above sends no activated signal; the list must be
    // refilled for silver before the custom item is picked.
    dialog->update_items();
    item->setCurrentText(QStringLiteral("Silver Dragon 2oz Round"));
    // The numbers come from the custom record: two troy ounces worked out from the name would be
    // 62.207 g, not 62.2.
    EXPECT_EQ(hint->text(), QStringLiteral("Silver Dragon 2oz Round: 62.2 g, purity 0.999"));
    EXPECT_TRUE(use->isVisibleTo(dialog));
    use->click();
    EXPECT_EQ(field<QLineEdit>("weight")->text(), QStringLiteral("62.2"));
    EXPECT_EQ(field<QLineEdit>("purity")->text(), QStringLiteral("0.999"));

    item->setCurrentText(QStringLiteral("Star Wars Silver Coin"));  // states no weight
    EXPECT_FALSE(hint->isVisibleTo(dialog));
}

// A 1 oz Gold Eagle holds one troy ounce of fine gold: picked and taken, it
// is saved at its gross 33.931 g, valued at a full ounce.
TEST_F(AddItem, APickedGoldEagleIsSavedAtItsGrossWeight)
{
    open();
    field<QComboBox>("item")->setCurrentText(QStringLiteral("US Mint 1oz Gold Eagle"));
    EXPECT_EQ(field<QLabel>("pick_hint")->text(),
              QStringLiteral("US Mint 1oz Gold Eagle: 33.931 g (1 oz fine), purity 0.9167"));
    click("use_hint_button");
    type("purchase_price", QStringLiteral("4100"));
    click("save_item_button");
    ASSERT_EQ(app->collection().lists.bullion_items.size(), 1u);
    const JsonValue& eagle = app->collection().lists.bullion_items[0];
    EXPECT_NEAR(eagle.find("weight")->as_double(), 33.93, 0.005);
    EXPECT_EQ(eagle.find("purity")->as_double(), 0.9167);
    // 33.931 g times 0.9167 is about 31.1046 g of fine gold, within 0.002 of a troy ounce. The
    // form's default 31.1 g would give only about 28.5 g.
    EXPECT_NEAR(eagle.find("weight")->as_double() * eagle.find("purity")->as_double(), 31.1035, 0.002);
    EXPECT_EQ(last_box(), QStringLiteral("Success / Added US Mint 1oz Gold Eagle to your collection!"));
}

// The default 31.1 g under a name that says 1 kg is asked about, No by default.
TEST_F(AddItem, AWeightTheNameContradictsIsAskedAboutBeforeSaving)
{
    open();
    auto* metal = field<QComboBox>("metal_type");
    metal->setCurrentText(QStringLiteral("Copper"));
    Q_EMIT metal->activated(metal->currentIndex());
    field<QComboBox>("item")->setCurrentText(QStringLiteral("NZ Mint 1kg Copper Bar"));
    type("purchase_price", QStringLiteral("30"));
    // The hint is not taken, so the weight is still the default when the save compares it with the
    // name.
    click("save_item_button");
    EXPECT_EQ(last_box(), QStringLiteral("Weight Differs From the Name / The name says 1 kg (1000 g); the weight is "
                                         "31.1 g. Save anyway?"));
    EXPECT_EQ(prompts.shown.back().kind, QStringLiteral("question"));
    // With no scripted answer the question counts as declined: nothing is stored and the form
    // stays open for a correction.
    EXPECT_TRUE(app->collection().lists.bullion_items.empty());
    EXPECT_TRUE(dialog_open());

    prompts.answers.push_back(true);  // the user means it
    click("save_item_button");
    ASSERT_EQ(app->collection().lists.bullion_items.size(), 1u);
    // After a yes the weight is saved as it stands in the form, not replaced by the 1000 g of the
    // name.
    EXPECT_EQ(app->collection().lists.bullion_items[0].find("weight")->as_double(), 31.1);
}

TEST_F(AddItem, APurchaseDateThatIsNotADayIsRefusedAndFocused)
{
    // The rows fail for different reasons: another order of parts, a day February does not have, a
    // month without its leading zero, and a word.
    for (const char* date : {"10/04/2024", "2024-02-30", "2024-4-10", "yesterday"}) {
        SCOPED_TRACE(date);
        open();
        type("custom_name", QStringLiteral("Dated Coin"));
        type("purchase_price", QStringLiteral("100"));
        type("purchase_date", QString::fromLatin1(date));
        click("save_item_button");
        EXPECT_EQ(last_box(), QStringLiteral("Error / Purchase date: '") + QString::fromLatin1(date) +
                                  QStringLiteral("' is not a day on the calendar; please enter it as YYYY-MM-DD"));
        EXPECT_EQ(dialog->focusWidget(), field<QLineEdit>("purchase_date"));
        EXPECT_TRUE(app->collection().lists.bullion_items.empty());
        // The refused dialog is still open, so it is closed for the next round to start with one
        // of its own.
        dialog->close();
    }
    // No date at all stays allowed, and a day with spaces around it is kept without them.
    for (const auto& [typed, stored] : {std::pair{"", ""}, {" 2024-04-10 ", "2024-04-10"}}) {
        open();
        type("custom_name", QStringLiteral("Dated Coin"));
        type("purchase_price", QStringLiteral("100"));
        type("purchase_date", QString::fromLatin1(typed));
        click("save_item_button");
        EXPECT_EQ(app->collection().lists.bullion_items.back().find("purchase_date")->as_text(), stored);
    }
}

TEST_F(AddItem, SaveStaysInViewWhenTheFormMustScroll)
{
    open();
    // The dialog opens 850 high, and 1200 / 2 * 0.9 leaves 540, too little for the whole form.
    dialog->resize(750, 540);  // 90 % of 1920 x 1200 at scale 2
    dialog->show();
    // The new size reaches the layout only when events are handled; before that the button's
    // position would be out of date.
    QCoreApplication::processEvents();
    auto* save = field<QPushButton>("save_item_button");
    // The button's corner is converted to the dialog's coordinates, so its whole rectangle can be
    // tested against the dialog's area.
    const QRect inside(save->mapTo(dialog, QPoint(0, 0)), save->size());
    EXPECT_TRUE(dialog->rect().contains(inside)) << inside.y() << " of " << dialog->height();
    EXPECT_TRUE(save->isVisibleTo(dialog));
}

}  // namespace
}  // namespace velmora::test
