// SPDX-License-Identifier: GPL-3.0-or-later
// A big attachment is copied while the window stays live, with a progress
// window whose Cancel leaves nothing behind.
#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QMainWindow>
#include <QProgressDialog>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <cstdint>
#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>

#include "dialogs/attachment_copier.h"
#include "files/data_files.h"
#include "files/file_io.h"
#include "support/temp_work_dir.h"

namespace velmora::test {
namespace {

namespace fs = std::filesystem;

// Copies a 256 MiB file through the real copy call, which returns only when the copy has ended, so
// whatever must happen meanwhile hangs on timers that fire inside it. SetUp seeks to three bytes
// before the end and writes "end", which gives the full size with almost no writing, and the
// stream closes on leaving SetUp, before a test reads the file. The markup in the file name shows
// whether the progress label treats names as plain text. The working directory is declared before
// the window, so it outlives it.
class AttachmentCopyTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_FALSE(create_data_folders(DataPaths{}).has_value());
        std::ofstream big("<b>big.bin", std::ios::binary);
        big.seekp(static_cast<std::streamoff>((256ull << 20) - 3));
        big << "end";
    }
    QProgressDialog* progress() const { return window.findChild<QProgressDialog*>(QStringLiteral("attachment_progress")); }

    TempWorkDir dir;
    QMainWindow window;
};

TEST_F(AttachmentCopyTest, WindowStaysLiveAndTheCopyArrivesWhole)
{
    auto* save = new QPushButton(QStringLiteral("Save"), &window);
    int saves = 0;
    QObject::connect(save, &QPushButton::clicked, [&] { ++saves; });
    window.show();
    int ticks = 0;
    QTimer tick;
    QObject::connect(&tick, &QTimer::timeout, [&] {
        ++ticks;
        QTest::mouseClick(save, Qt::LeftButton);  // a second Save while the first still copies
    });
    tick.start(5);
    QElapsedTimer took;
    took.start();
    const AttachmentCopy copy =
        copy_attachment_with_progress(&window, "<b>big.bin", "invoices", "invoice", "1", std::time(nullptr));
    ASSERT_TRUE(copy.ok) << copy.error;
    EXPECT_TRUE(same_bytes("<b>big.bin", copy.relative_path));
    // The event loop ran all along: about one tick per 5 ms of copying.
    EXPECT_GE(ticks, took.elapsed() / 5 / 4) << took.elapsed() << " ms";
    // The check above can't stand alone: a copy under 20 ms gives 19 / 5 / 4 = 0 in whole numbers,
    // and no tick at all would pass.
    EXPECT_GT(ticks, 2);
    EXPECT_EQ(saves, 0);
    QTest::mouseClick(save, Qt::LeftButton);
    EXPECT_EQ(saves, 1);  // taken again once the copy is done
}

TEST_F(AttachmentCopyTest, CancelInTheProgressWindowLeavesNoCopy)
{
    window.show();
    QString label;
    QTimer press;
    QObject::connect(&press, &QTimer::timeout, [&] {
        // The timer keeps firing after the press, so a filled label marks that Cancel was already
        // pressed.
        if (QProgressDialog* shown = progress(); shown && shown->isVisible() && label.isEmpty()) {
            const auto* text = shown->findChild<QLabel*>();
            label = text->text();
            // text() returns the raw string in either format, so comparing the label alone would
            // not notice the name being rendered as bold.
            EXPECT_EQ(text->textFormat(), Qt::PlainText);
            QTest::mouseClick(shown->findChild<QPushButton*>(), Qt::LeftButton);
        }
    });
    press.start(1);
    const AttachmentCopy copy =
        copy_attachment_with_progress(&window, "<b>big.bin", "invoices", "invoice", "1", std::time(nullptr), 0);
    EXPECT_FALSE(copy.ok);
    EXPECT_TRUE(copy.cancelled);
    EXPECT_EQ(label, QStringLiteral("Copying <b>big.bin..."));
    EXPECT_TRUE(fs::is_empty("invoices"));
}

TEST_F(AttachmentCopyTest, AQuickCopyShowsNoProgressWindow)
{
    write_file("scan.pdf", "%PDF");
    bool shown = false;
    QTimer look;
    // Once true it stays true, so a window seen at one look still counts after it has closed.
    QObject::connect(&look, &QTimer::timeout, [&] { shown = shown || (progress() && progress()->isVisible()); });
    look.start(1);
    const AttachmentCopy copy = copy_attachment_with_progress(&window, "scan.pdf", "invoices", "invoice", "1", std::time(nullptr));
    ASSERT_TRUE(copy.ok) << copy.error;
    EXPECT_FALSE(shown);
    EXPECT_EQ(read_file(copy.relative_path), "%PDF");
}

}  // namespace
}  // namespace velmora::test
