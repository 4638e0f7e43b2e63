// SPDX-License-Identifier: GPL-3.0-or-later
// Opening the History tab as the user meets it: the real main window in a
// fresh process over the collection in the working directory (prepared by
// "cold_history --prepare"), shown offscreen; once the start is over, a
// switch to the History tab. Prints the milliseconds the event loop was held
// by the longest turn from the switch until the tab's figures are in and
// painted, the time until then, and the time the switch itself held it.
#include <QApplication>
#include <QElapsedTimer>
#include <QMainWindow>
#include <QTabWidget>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>

#include "app/velmora.h"
#include "store/memory_tuning.h"
#include "support/fake_platform.h"
#include "views/history_tab.h"

int main(int argc, char** argv)
{
    velmora::keep_freed_memory_for_reuse();
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("VELMORA_QUOTES_URL", "http://127.0.0.1:9");
    QApplication application(argc, argv);
    velmora::test::FakePrompts prompts;
    velmora::test::FakeDesktop desktop;
    QMainWindow root;
    auto app = std::make_unique<velmora::Velmora>(&root, velmora::Platform{prompts, desktop});
    root.show();
    // The start's own work first: the first prices, the first saves and paints.
    QElapsedTimer settle;
    settle.start();
    while (settle.elapsed() < 1500)
        QApplication::processEvents(QEventLoop::AllEvents, 50);
    app->finish_saves();
    auto* notebook = root.findChild<QTabWidget*>(QStringLiteral("notebook"));
    auto* history = root.findChild<velmora::HistoryTab*>(QStringLiteral("history_frame"));
    if (!notebook || !history)
        return 1;
    QElapsedTimer held;
    held.start();
    notebook->setCurrentWidget(history);
    history->repaint();  // what the next paint event does, done now so that it is counted
    QApplication::processEvents();
    const double switched = static_cast<double>(held.nsecsElapsed()) / 1e6;
    // A large collection's figures come from another thread: the event loop
    // runs meanwhile; its longest turn is the stall the user could meet.
    double longest = switched;
    while (history->holdings().rows.empty() && held.elapsed() < 30000) {
        QElapsedTimer turn;
        turn.start();
        QApplication::processEvents(QEventLoop::AllEvents, 5);
        longest = std::max(longest, static_cast<double>(turn.nsecsElapsed()) / 1e6);
    }
    if (history->holdings().rows.empty())
        return 1;
    QElapsedTimer paint;  // the figures' first paint, a turn of its own
    paint.start();
    history->repaint();
    QApplication::processEvents();
    longest = std::max(longest, static_cast<double>(paint.nsecsElapsed()) / 1e6);
    const double figures_in = static_cast<double>(held.nsecsElapsed()) / 1e6;
    std::printf("history tab: %.1f %.1f %.1f\n", longest, figures_in, switched);
    std::fflush(stdout);
    std::_Exit(0);
}
