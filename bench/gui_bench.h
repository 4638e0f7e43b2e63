// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QApplication>
#include <QMainWindow>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <memory>

#include "app/velmora.h"
#include "bench_data.h"
#include "files/memory_tuning.h"
#include "support/fake_platform.h"

namespace velmora::bench {

// The real main window and application object over a generated collection,
// shown on the offscreen platform.
struct GuiBench {
    explicit GuiBench(int items)
    {
        write_to_fresh_folder(generate_lists(items), items);
        app = std::make_unique<Velmora>(&root, Platform{prompts, desktop});
        root.show();
        QApplication::processEvents();
    }

    test::FakePrompts prompts;
    test::FakeDesktop desktop;
    QMainWindow root;
    std::unique_ptr<Velmora> app;
};

// The main of a benchmark program with windows: the application's allocator
// setting, no real quotes service, and the process ends as the application's does.
inline int run_gui_benchmarks(int argc, char** argv)
{
    keep_freed_memory_for_reuse();
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("VELMORA_QUOTES_URL", "http://127.0.0.1:9");
    qputenv("VELMORA_SPOT_URL", "http://127.0.0.1:9");
    qputenv("VELMORA_ECB_URL", "http://127.0.0.1:9");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::fflush(stdout);
    std::_Exit(0);
}

}  // namespace velmora::bench
