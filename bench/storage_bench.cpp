// SPDX-License-Identifier: GPL-3.0-or-later
// Load and save of the three data files for collections of 1,000 to 100,000
// items with 100 snapshots. bench/python_json.py measures python3's json
// module on the same files for comparison.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "bench_data.h"
#include "files/memory_tuning.h"

namespace velmora::bench {
namespace {

void BM_load_all_data(benchmark::State& state)
{
    const int n = static_cast<int>(state.range(0));
    write_to_fresh_folder(generate_lists(n), n);
    for (auto _ : state) {
        DataLists lists;
        auto lines = load_all_data(DataPaths{}, lists);
        benchmark::DoNotOptimize(lists.bullion_items.data());
        if (!lines.empty())
            state.SkipWithError(lines.front().c_str());
    }
}

void BM_save_all_data(benchmark::State& state)
{
    const int n = static_cast<int>(state.range(0));
    const DataLists lists = generate_lists(n);
    write_to_fresh_folder(lists, n);
    for (auto _ : state) {
        if (!save_all_data(DataPaths{}, lists).ok)
            state.SkipWithError("save failed");
    }
}

void BM_serialise_only(benchmark::State& state)
{
    const DataLists lists = generate_lists(static_cast<int>(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(write_record_list(lists.bullion_items));
}

// This machine's speed drifts; the fastest of several runs is the steadiest figure.
double fastest(const std::vector<double>& v) { return *std::min_element(v.begin(), v.end()); }

BENCHMARK(BM_load_all_data)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)
    ->ComputeStatistics("min", fastest);
BENCHMARK(BM_save_all_data)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)
    ->ComputeStatistics("min", fastest);
BENCHMARK(BM_serialise_only)->Arg(10000)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace velmora::bench

// The application's allocator setting, unless VELMORA_SYSTEM_ALLOCATOR is set.
int main(int argc, char** argv)
{
    if (!std::getenv("VELMORA_SYSTEM_ALLOCATOR"))
        velmora::keep_freed_memory_for_reuse();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
