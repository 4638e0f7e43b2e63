// SPDX-License-Identifier: GPL-3.0-or-later
// The further pictures of a holding (obverse, reverse, certificate) through Add and Edit Item.
#include <QComboBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <filesystem>

#include "dialogs/add_item_dialog.h"
#include "dialogs/edit_item_dialog.h"
#include "dialogs/pictures_row.h"
#include "gui/app_fixture.h"
#include "records/item_pictures.h"

namespace velmora::test {
namespace {

namespace fs = std::filesystem;

// Checks how further pictures of a holding are added, shown, removed and undone, and when their
// files are copied or deleted. The fixture starts with this one holding, two real images and one
// file that is not an image. The two dialogs differ in timing: Edit Item copies and saves a
// picture at the click, while Add Item copies nothing until the holding is saved. Both show their
// pictures as tiles in a PicturesRow, which tiles() reads back.
const char* kOneHolding = R"([
  {"id": 1, "name": "Kookaburra", "metal_type": "Silver", "quantity": 2, "weight": 31.1, "purity": 0.999,
   "purchase_price": 40.0, "purchase_currency": "NZD", "purchase_date": "2024-01-01",
   "date_added": "2024-01-15 10:30:00"}
])";

class Pictures : public AppFixture {
protected:
    void SetUp() override
    {
        write_file("bullion_collection.json", kOneHolding);
        // Each image has a single colour of its own, so the two files differ and a mix-up shows
        // when their bytes are compared.
        for (const auto& [name, colour] : {std::pair{"obverse.png", Qt::yellow}, std::pair{"reverse.png", Qt::blue}}) {
            QImage image(300, 300, QImage::Format_RGB32);
            image.fill(colour);
            ASSERT_TRUE(image.save(QString::fromLatin1(name)));
        }
        // Named like a picture but holding plain text, so it can be added yet gives no thumbnail.
        write_file("broken.png", "not a picture");
        start();
    }
    // Gives the absolute path, as a file chooser would.
    QString chosen(const char* name) { return QString::fromStdString(fs::absolute(name).string()); }
    template <typename Dialog>
    Dialog* dialog_after(const std::function<void()>& opening)
    {
        // Removes dialogs already closed, so that findChild returns the new one.
        flush_deletes();
        opening();
        return root->findChild<Dialog*>();
    }
    // Role and whether a thumbnail was drawn, tile by tile.
    static std::vector<std::pair<QString, bool>> tiles(QWidget* dialog)
    {
        std::vector<std::pair<QString, bool>> shown;
        for (QLabel* thumbnail : dialog->findChild<PicturesRow*>()->findChildren<QLabel*>(QStringLiteral("thumbnail"))) {
            // The thumbnail is a label as well, so the role's text is taken from the last label in
            // the tile.
            const QLabel* role = thumbnail->parentWidget()->findChildren<QLabel*>().back();
            shown.emplace_back(role->text(), !thumbnail->pixmap().isNull());
        }
        return shown;
    }
    // Looks the record up on each call, so a check after a change, an undo or a redo sees the
    // current one.
    const JsonValue& holding() { return app->collection().lists.bullion_items[0]; }
};

// Adds three pictures to the holding, then removes one and follows its file through undo, redo and
// the end of the history.
TEST_F(Pictures, EditAddsEachFaceAtOnceAndARemovalIsUndoneWithItsFile)
{
    auto* edit = dialog_after<EditItemDialog>([&] { app->items().show_edit_dialog(0); });
    ASSERT_NE(edit, nullptr);
    auto* role = edit->findChild<QComboBox*>(QStringLiteral("picture_role"));
    EXPECT_EQ(role->currentText(), QStringLiteral("Obverse"));
    // One file is used up by each click on the add button, in this order.
    prompts.files = {chosen("obverse.png"), chosen("reverse.png"), chosen("broken.png")};
    auto* add = edit->findChild<QPushButton*>(QStringLiteral("add_picture_button"));
    add->click();
    EXPECT_EQ(role->currentText(), QStringLiteral("Reverse"));  // the face not yet given comes next
    add->click();
    // With both faces given, the role offered is "Other"; a certificate has to be chosen by hand.
    EXPECT_EQ(role->currentText(), QStringLiteral("Other"));
    role->setCurrentText(QStringLiteral("Certificate"));
    add->click();

    // A copy, so the paths are still at hand after pictures have been taken off the holding.
    std::vector<ItemPicture> pictures = item_pictures(holding());
    ASSERT_EQ(pictures.size(), 3u);
    EXPECT_EQ(pictures[0].role, "obverse");
    EXPECT_EQ(pictures[1].role, "reverse");
    EXPECT_EQ(pictures[2].role, "certificate");
    // The file's name begins with the role and the holding's id, here 1.
    EXPECT_TRUE(pictures[0].path.starts_with("item_images/obverse_1_")) << pictures[0].path;
    // The picture is copied byte for byte, not encoded again.
    EXPECT_EQ(read_file(pictures[1].path), read_file("reverse.png"));
    // Saved at once, like the first picture.
    EXPECT_NE(read_file("bullion_collection.json").find(pictures[2].path), std::string::npos);
    // Tiles replaced as pictures were added may still be waiting for deletion and would be counted
    // with the current ones.
    flush_deletes();
    EXPECT_EQ(tiles(edit), (std::vector<std::pair<QString, bool>>{
                               {QStringLiteral("Obverse"), true}, {QStringLiteral("Reverse"), true},
                               {QStringLiteral("Certificate"), false}}));  // unreadable, said so

    // Save Changes keeps them, with the serial number typed.
    edit->findChild<QLineEdit*>(QStringLiteral("serial_number"))->setText(QStringLiteral("  KB-77 "));
    edit->findChild<QPushButton*>(QStringLiteral("save_changes_button"))->click();
    // The spaces typed around the serial number are not stored.
    EXPECT_EQ(holding().find("serial_number")->as_text(), "KB-77");
    EXPECT_EQ(item_pictures(holding()).size(), 3u);

    // The obverse taken off is undoable; its file goes only once that can no longer be undone.
    edit = dialog_after<EditItemDialog>([&] { app->items().show_edit_dialog(0); });
    edit->findChild<PicturesRow*>()->findChild<QWidget*>(QStringLiteral("picture_0"))
        ->findChild<QPushButton*>(QStringLiteral("remove_picture"))->click();
    // The removal counts at once, without Save Changes; the file must stay, because an undo would
    // need it.
    EXPECT_EQ(item_pictures(holding()).size(), 2u);
    EXPECT_EQ(item_pictures(holding())[0].role, "reverse");
    EXPECT_TRUE(fs::exists(pictures[0].path));
    edit->close();
    app->undo_redo().undo();
    EXPECT_EQ(item_pictures(holding()).size(), 3u);
    // Redo takes the picture off again, so that the history can be dropped with the removal in
    // force.
    app->undo_redo().redo();
    app->finish_saves();
    // With the history gone no undo can bring the picture back, and only then is its file deleted.
    // The reverse, still in use, keeps its file.
    app->collection().forget_history();
    EXPECT_FALSE(fs::exists(pictures[0].path));
    EXPECT_TRUE(fs::exists(pictures[1].path));
}

// Until the holding is saved, the pictures chosen are only listed in the dialog, so one taken off
// before then leaves no file behind.
TEST_F(Pictures, AddCopiesThePicturesChosenOnlyWhenTheHoldingIsSaved)
{
    auto* add_dialog = dialog_after<AddItemDialog>([&] { app->items().show_add_dialog(); });
    ASSERT_NE(add_dialog, nullptr);
    add_dialog->findChild<QLineEdit*>(QStringLiteral("custom_name"))->setText(QStringLiteral("Bar"));
    add_dialog->findChild<QLineEdit*>(QStringLiteral("purchase_price"))->setText(QStringLiteral("100"));
    add_dialog->findChild<QLineEdit*>(QStringLiteral("serial_number"))->setText(QStringLiteral("SN 123"));
    // The third choice is reverse.png again; by then both faces are given, so it gets the role
    // "other".
    prompts.files = {chosen("obverse.png"), chosen("reverse.png"), chosen("reverse.png")};
    auto* add = add_dialog->findChild<QPushButton*>(QStringLiteral("add_picture_button"));
    for (int i = 0; i < 3; ++i)
        add->click();
    flush_deletes();
    EXPECT_EQ(tiles(add_dialog).size(), 3u);
    // The third, a second "other", is taken off before saving.
    add_dialog->findChild<PicturesRow*>()->findChild<QWidget*>(QStringLiteral("picture_2"))
        ->findChild<QPushButton*>(QStringLiteral("remove_picture"))->click();
    EXPECT_TRUE(fs::is_empty("item_images"));  // nothing copied before saving
    add_dialog->findChild<QPushButton*>(QStringLiteral("save_item_button"))->click();

    const JsonValue& added = app->collection().lists.bullion_items.back();
    EXPECT_EQ(added.find("serial_number")->as_text(), "SN 123");
    const std::vector<ItemPicture> pictures = item_pictures(added);
    ASSERT_EQ(pictures.size(), 2u);
    EXPECT_EQ(pictures[0].role, "obverse");
    EXPECT_EQ(pictures[1].role, "reverse");
    // The new holding has the id 2, and its pictures' file names carry it.
    EXPECT_TRUE(pictures[1].path.starts_with("item_images/reverse_2_")) << pictures[1].path;
    EXPECT_EQ(read_file(pictures[0].path), read_file("obverse.png"));
    // Counts the entries in the folder: two files for two pictures, none for the third.
    EXPECT_EQ(std::distance(fs::directory_iterator("item_images"), fs::directory_iterator()), 2);
}

}  // namespace
}  // namespace velmora
