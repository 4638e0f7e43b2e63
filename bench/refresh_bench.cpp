// SPDX-License-Identifier: GPL-3.0-or-later
// refresh_display of the real main window (model rebuild plus totals) on
// the offscreen platform, for 1,000 to 100,000 items.
#include "gui_bench.h"

namespace velmora::bench {
namespace {

void BM_refresh_display(benchmark::State& state)
{
    GuiBench gui(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        gui.app->refresh_display();
        QApplication::processEvents();
    }
}

BENCHMARK(BM_refresh_display)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace velmora::bench

int main(int argc, char** argv) { return velmora::bench::run_gui_benchmarks(argc, argv); }
