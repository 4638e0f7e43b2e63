// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QApplication>
#include <QElapsedTimer>
#include <QMainWindow>

#include <algorithm>
#include <functional>
#include <memory>

#include "app/velmora.h"
#include "files/memory_tuning.h"
#include "support/fake_platform.h"

namespace velmora::bench {

// Before the QApplication: the application's allocator setting, offscreen
// unless a platform is named (xcb on Xvfb), no real quotes service.
inline void prepare_offscreen_run()
{
    keep_freed_memory_for_reuse();
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("VELMORA_QUOTES_URL", "http://127.0.0.1:9");
    qputenv("VELMORA_SPOT_URL", "http://127.0.0.1:9");
    qputenv("VELMORA_ECB_URL", "http://127.0.0.1:9");
}

// The real main window over the collection in the working directory, shown,
// once the start's own work is over: the first prices, saves and paints.
struct SettledWindow {
    SettledWindow()
    {
        app = std::make_unique<Velmora>(&root, Platform{prompts, desktop});
        root.show();
        QElapsedTimer settle;
        settle.start();
        while (settle.elapsed() < 1500)
            QApplication::processEvents(QEventLoop::AllEvents, 50);
        app->finish_saves();
    }

    test::FakePrompts prompts;
    test::FakeDesktop desktop;
    QMainWindow root;
    std::unique_ptr<Velmora> app;
};

// What the user met while background work finished: the longest turn of
// the event loop and when done() first held, both in ms since started.
struct TurnsUntilDone {
    double longest = 0;
    double done_at = 0;  // 0: never, within 30 s
};

// Runs the event loop in short turns until done() holds, then 200 ms more
// for what follows it (an outcome told, a repaint).
inline TurnsUntilDone run_until(const QElapsedTimer& started, const std::function<bool()>& done)
{
    TurnsUntilDone result;
    auto since_start = [&started] { return static_cast<double>(started.nsecsElapsed()) / 1e6; };
    QElapsedTimer after;
    if (done()) {
        result.done_at = since_start();
        after.start();
    }
    while (started.elapsed() < 30000 && (result.done_at == 0 || after.elapsed() < 200)) {
        QElapsedTimer turn;
        turn.start();
        QApplication::processEvents(QEventLoop::AllEvents, 5);
        result.longest = std::max(result.longest, static_cast<double>(turn.nsecsElapsed()) / 1e6);
        if (result.done_at == 0 && done()) {
            result.done_at = since_start();
            after.start();
        }
    }
    return result;
}

}  // namespace velmora::bench
