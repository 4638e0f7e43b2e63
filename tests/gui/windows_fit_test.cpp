// SPDX-License-Identifier: GPL-3.0-or-later
// Every dialog and box fits the screen it is on: at most 90 % of it, its
// buttons in view, what does not fit scrolling.
#include <QApplication>
#include <QDialogButtonBox>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QTimer>

#include <gtest/gtest.h>

#include "platform/prompts.h"
#include "widgets/dialog_support.h"

namespace velmora {
namespace {

// Checks that windows stay within the screen, first through fit_to_screen with made-up screens,
// then with real modal windows. A modal call does not return until its window closes, so
// show_and_close starts a timer before the call, and the timer measures the window from inside and
// clicks OK. The long text must scroll with its button in view, while a short one still gets a
// plain message box.
TEST(WindowsFit, DialogsTakeAtMostNinetyPercentOfTheScreen)
{
    // Nine tenths of 700 is 630 and of 768 is 691.2, cut to 691. A height of 1200 allows 1080, so
    // 850 stays. The width of 750 fits even the 864 allowed on the 960 screen.
    const struct {
        QRect screen;
        QSize expected;  // of Add Item's 750 x 850
    } cases[] = {
        {QRect(0, 0, 1000, 700), QSize(750, 630)},
        {QRect(0, 0, 960, 600), QSize(750, 540)},  // 1920 x 1200 at scale 2
        {QRect(0, 0, 1366, 768), QSize(750, 691)},
        {QRect(0, 0, 1920, 1200), QSize(750, 850)},
    };
    for (const auto& c : cases)
        EXPECT_EQ(fit_to_screen(QSize(750, 850), c.screen), c.expected) << c.screen.width();
}

// What the modal window shown by a call looks like, then closed with OK.
struct ShownBox {
    QString kind;
    QRect frame;
    QRect ok;
    bool text_scrolls = false;
};

ShownBox show_and_close(const std::function<void()>& show)
{
    ShownBox seen;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        QWidget* modal = QApplication::activeModalWidget();
        // The first ticks may come before the window is up; the timer then tries again 20 ms
        // later.
        if (!modal || !modal->isVisible())
            return;
        // Stopped before the click, so that no later tick measures or clicks again.
        poll.stop();
        seen.kind = QString::fromLatin1(modal->metaObject()->className());
        seen.frame = modal->frameGeometry();
        QAbstractButton* ok = nullptr;
        if (auto* box = qobject_cast<QMessageBox*>(modal))
            ok = box->button(QMessageBox::Ok);
        else if (auto* buttons = modal->findChild<QDialogButtonBox*>())
            ok = buttons->button(QDialogButtonBox::Ok);
        // Mapped to global coordinates, because the caller compares it with the screen's
        // rectangle.
        if (ok)
            seen.ok = QRect(ok->mapToGlobal(QPoint(0, 0)), ok->size());
        if (auto* text = modal->findChild<QPlainTextEdit*>())
            seen.text_scrolls = text->verticalScrollBar()->maximum() > 0;
        if (ok)
            ok->click();
    });
    poll.start(20);
    show();
    return seen;
}

TEST(WindowsFit, ALongBoxScrollsWithItsOkOnTheScreen)
{
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    QString summary;
    for (int line = 0; line < 150; ++line)
        summary += QStringLiteral("Line %1: Gold 31.1035 g, $4503.99\n").arg(line);
    QtPrompts prompts;
    const ShownBox tall = show_and_close([&] { prompts.information(nullptr, QStringLiteral("Portfolio Summary"), summary); });
    EXPECT_EQ(tall.kind, QStringLiteral("QDialog"));
    EXPECT_LE(tall.frame.height(), screen.height() * 9 / 10 + 40);  // the frame's title bar beside
    EXPECT_TRUE(tall.text_scrolls);
    ASSERT_FALSE(tall.ok.isNull());
    EXPECT_TRUE(screen.contains(tall.ok)) << tall.ok.y() << " of " << screen.height();

    const ShownBox short_box = show_and_close([&] { prompts.information(nullptr, QStringLiteral("Info"), QStringLiteral("Done")); });
    EXPECT_EQ(short_box.kind, QStringLiteral("QMessageBox"));
}

}  // namespace
}  // namespace velmora
