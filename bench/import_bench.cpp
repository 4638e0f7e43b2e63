// SPDX-License-Identifier: GPL-3.0-or-later
// The whole CSV import of 100,000 rows as the user waits for it: read the
// file, convert every row, add them, save the files, show the table.
#include <filesystem>
#include <fstream>

#include "gui_bench.h"

namespace velmora::bench {
namespace {

void BM_import_whole(benchmark::State& state)
{
    GuiBench gui(0);
    const std::string path = (std::filesystem::current_path() / "import.csv").string();
    {
        std::ofstream csv(path);
        csv << "Name,Type,Quantity,Weight,Purity,Purchase Price,Currency,Purchase Date\n";
        for (int i = 0; i < state.range(0); ++i)
            csv << "\"Perth Mint 1oz Silver Kangaroo, tube " << i << "\",Silver," << 1 + i % 20 << ",31.1035,0.9999,"
                << 40 + i % 17 << ".25,NZD,2024-02-20\n";
    }
    for (auto _ : state) {
        gui.prompts.files = {QString::fromStdString(path)};
        gui.app->database().import_items();
        state.PauseTiming();
        if (gui.app->collection().lists.bullion_items.size() != static_cast<size_t>(state.range(0)))
            state.SkipWithError("import failed");
        gui.app->collection().lists.bullion_items.clear();
        gui.app->save_all_data();
        gui.app->refresh_display();
        state.ResumeTiming();
    }
}

// One iteration: the first import in a process is the one a user waits for.
BENCHMARK(BM_import_whole)->Arg(100000)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
}  // namespace velmora::bench

int main(int argc, char** argv) { return velmora::bench::run_gui_benchmarks(argc, argv); }
