// SPDX-License-Identifier: GPL-3.0-or-later
// refresh_display of the real main window (model rebuild plus totals) on
// the offscreen platform, for 1,000 to 100,000 items.
#include <QApplication>
#include <QMainWindow>

#include <benchmark/benchmark.h>

#include <filesystem>

#include "app/velmora.h"
#include "bench_data.h"
#include "support/fake_platform.h"
#include "store/memory_tuning.h"

namespace velmora::bench {
namespace {


void BM_refresh_display(benchmark::State& state)
{
    const int n = static_cast<int>(state.range(0));
    write_to_fresh_folder(generate_lists(n), n);
    test::FakePrompts prompts;
    test::FakeDesktop desktop;
    QMainWindow root;
    Velmora app(&root, {prompts, desktop});
    root.show();
    QApplication::processEvents();
    for (auto _ : state) {
        app.refresh_display();
        QApplication::processEvents();
    }
}

BENCHMARK(BM_refresh_display)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)
    ->ComputeStatistics("median", [](const std::vector<double>& v) {
        std::vector<double> sorted = v;
        std::sort(sorted.begin(), sorted.end());
        return sorted[sorted.size() / 2];
    });

}  // namespace
}  // namespace velmora::bench

int main(int argc, char** argv)
{
    velmora::keep_freed_memory_for_reuse();
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
