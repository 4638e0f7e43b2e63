// SPDX-License-Identifier: GPL-3.0-or-later
// Another tracker's file through the import window: the preset found, a
// column mapped anew, the preview worked out, a preset kept, the import
// undone whole.
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QTableView>

#include "app/tracker_import_controller.h"
#include "dialogs/tracker_import_dialog.h"
#include "gui/app_fixture.h"
#include "records/location_record.h"

namespace velmora::test {
namespace {

// Takes a small CSV export through the import window: it is opened, matched to a preset, remapped,
// previewed, imported and undone, and a file in the wrong encoding is turned away. The text opens
// with a remark ahead of the headings, followed by two good rows and one with an impossible day,
// so each step has something to keep and something to leave out. The preview is worked out apart
// from the window's own calls, so after opening or remapping the tests wait for preview_ready()
// and let queued events run before they read it.
const char* kExport =
    "# Exported 2026-12-01\n"
    "Date,Metal,Type,Name,Year,Qty,Weight(oz),Weight Unit,Purity,Purchase Price,Purchase Location,Storage Location,"
    "N#,PCGS #,Grade,Grading Authority,Cert #,Serial Number,Notes,UUID\n"
    "2024-03-05,Gold,Coin,<b>American Gold Eagle</b>,2024,2,1.0,oz,0.9167,4400.00,APMEX,Home safe,,,MS70,PCGS,41234567,"
    ",Gift,5f1c\n"
    "2023-11-20,Silver,Bar,PAMP 100 oz Bar,,1,100,oz,0.999,2600,JM Bullion,Bank box,,,,,,C123456,,77aa\n"
    "2024-02-30,gold,Coin,Bad Day,,1,1,oz,0.9999,100,,,,,,,,,,\n";

class TrackerImportWindow : public AppFixture {
protected:
    TrackerImportDialog* open()
    {
        // The second import in a test must not find the first dialog, which may still be waiting
        // for its deletion under root.
        flush_deletes();
        EXPECT_TRUE(app->tracker_import().open_file(QString::fromStdString((dir.path() / "export.csv").string())));
        auto* dialog = root->findChild<TrackerImportDialog*>();
        EXPECT_NE(dialog, nullptr);
        // The window exists before its preview does; reading the table earlier could find it empty
        // or half filled.
        EXPECT_TRUE(wait_until([dialog] { return dialog->preview_ready(); }));
        QCoreApplication::processEvents();
        return dialog;
    }
    template <typename T>
    static T* in(QWidget* dialog, const char* name)
    {
        // A wrong name is reported here, yet null still goes back to the caller, as a function
        // with a return value cannot use ASSERT.
        T* widget = dialog->findChild<T*>(QString::fromLatin1(name));
        EXPECT_NE(widget, nullptr) << name;
        return widget;
    }
};

TEST_F(TrackerImportWindow, TheFileIsMappedPreviewedImportedAndUndoneWhole)
{
    write_file("export.csv", kExport);
    // An empty list gives the undo at the end a plain state to return to.
    write_file("bullion_collection.json", "[]");
    start();
    const std::string before = read_file("bullion_collection.json");
    TrackerImportDialog* dialog = open();
    EXPECT_EQ(in<QComboBox>(dialog, "import_preset")->currentText(), QStringLiteral("Bullion tracker CSV"));
    auto* preview = in<QTableView>(dialog, "import_preview");
    // The row with a problem is listed too; it is left out of the import, not out of the preview.
    ASSERT_EQ(preview->model()->rowCount(), 3);
    // The file's text is shown as it is, never as markup.
    EXPECT_EQ(preview->model()->index(0, 3).data().toString(), QStringLiteral("<b>American Gold Eagle</b>"));
    EXPECT_EQ(preview->model()->index(2, 2).data().toString(), QStringLiteral("not a day: '2024-02-30'"));
    EXPECT_EQ(in<QLabel>(dialog, "import_summary")->text(),
              QStringLiteral("3 rows: 2 to import, 1 with problems (left out)."));
    // The button counts what will be imported, 2, not the 3 rows of the file.
    EXPECT_EQ(in<QPushButton>(dialog, "import_button")->text(), QStringLiteral("Import 2 holdings"));

    // Storage locations left out now: the preview is worked out again.
    in<QComboBox>(dialog, "import_field_11")->setCurrentText(QStringLiteral("Leave out"));
    ASSERT_TRUE(wait_until([dialog] { return dialog->preview_ready(); }));
    QCoreApplication::processEvents();
    // Only the mapped field is emptied; the row itself stays in the preview.
    EXPECT_EQ(preview->model()->index(0, 11).data().toString(), QString());
    // Field 11 is the file's Storage Location column, counted from zero. It is mapped again
    // because the import below must create both storage places.
    in<QComboBox>(dialog, "import_field_11")->setCurrentText(QStringLiteral("Storage location"));
    ASSERT_TRUE(wait_until([dialog] { return dialog->preview_ready(); }));
    QCoreApplication::processEvents();

    // Kept, and offered at the next import.
    prompts.texts = {QStringLiteral("My tracker")};
    in<QPushButton>(dialog, "keep_import_preset")->click();
    EXPECT_NE(read_file("settings.json").find("\"My tracker\""), std::string::npos);

    ASSERT_TRUE(dialog->import_chosen());
    // The holdings may arrive after import_chosen() has returned, so the list is watched until
    // both are in; only then does finish_saves() have the whole import to write.
    ASSERT_TRUE(wait_until([this] { return app->collection().lists.bullion_items.size() == 2; }));
    app->finish_saves();
    EXPECT_EQ(last_box(), QStringLiteral("Import Complete / Imported 2 holdings from export.csv. New locations: "
                                         "Home safe, Bank box."));
    const RecordList& items = app->collection().lists.bullion_items;
    ASSERT_EQ(items.size(), 2u);
    // The file gives 4400.00 for the row's 2 coins, while a holding keeps the price of one piece.
    EXPECT_DOUBLE_EQ(items[0].find("purchase_price")->as_double(), 2200.0);
    // The holding stores only the location's id; the name is looked up in the list of locations
    // that the import has added to.
    EXPECT_EQ(location_name(app->collection().lists.locations, *location_id_of(items[1])), "Bank box");
    EXPECT_EQ(app->collection().undo_name(), "Import of 2 Items");
    app->undo_redo().undo();
    app->finish_saves();
    // One undo takes back both holdings and the two locations created with them.
    EXPECT_EQ(read_file("bullion_collection.json"), before);
    EXPECT_TRUE(app->collection().lists.locations.empty());

    // The file is opened anew to show that the preset outlives its dialog; it stands after those
    // already in the list.
    dialog = open();
    auto* presets = in<QComboBox>(dialog, "import_preset");
    EXPECT_EQ(presets->itemText(presets->count() - 1), QStringLiteral("My tracker"));
    dialog->close();
}

TEST_F(TrackerImportWindow, AFileThatCannotBeReadSaysWhyAndOpensNothing)
{
    write_file("export.csv", "Name\n\xff\xfe\n");
    start();
    EXPECT_FALSE(app->tracker_import().open_file(QString::fromStdString((dir.path() / "export.csv").string())));
    EXPECT_EQ(last_box(), QStringLiteral("Import Error / Could not read export.csv: line 2: the file is not UTF-8 text"));
    // Any dialog that was made and dropped again is cleared first, so null means that none is left
    // open.
    flush_deletes();
    EXPECT_EQ(root->findChild<TrackerImportDialog*>(), nullptr);
}

}  // namespace
}  // namespace velmora
