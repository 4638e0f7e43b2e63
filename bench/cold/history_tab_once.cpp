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

#include "settled_window.h"
#include "views/history_tab.h"

int main(int argc, char** argv)
{
    velmora::bench::prepare_offscreen_run();
    QApplication application(argc, argv);
    velmora::bench::SettledWindow window;
    QMainWindow& root = window.root;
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
