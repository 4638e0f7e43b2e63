// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QApplication>
#include <QElapsedTimer>
#include <QMainWindow>

#include <memory>

#include "app/velmora.h"
#include "store/memory_tuning.h"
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

}  // namespace velmora::bench
