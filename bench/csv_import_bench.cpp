// SPDX-License-Identifier: GPL-3.0-or-later
// Conversion of a CSV file of 100,000 holdings, as the import does it on the
// GUI thread.
#include <benchmark/benchmark.h>

#include <string>

#include "reports/csv_import.h"
#include "files/memory_tuning.h"

namespace velmora::bench {
namespace {

std::string csv_file(int rows)
{
    std::string text = "Name,Type,Quantity,Weight,Purity,Purchase Price,Currency,Purchase Date\n";
    for (int i = 0; i < rows; ++i) {
        text += "\"Perth Mint 1oz Silver Kangaroo, tube " + std::to_string(i) + "\",Silver," + std::to_string(1 + i % 20) +
                ",31.1035,0.9999," + std::to_string(40 + i % 17) + ".25,NZD,2024-02-20\n";
    }
    return text;
}

void BM_convert_csv_items(benchmark::State& state)
{
    const std::string text = csv_file(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        CsvImport result = convert_csv_items(text, 1, "NZD", 0);
        if (!result.ok)
            state.SkipWithError(result.error.c_str());
        benchmark::DoNotOptimize(result.records.data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(text.size()));
}

BENCHMARK(BM_convert_csv_items)->Arg(100000)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace velmora::bench

// The application's allocator setting, as in the application.
int main(int argc, char** argv)
{
    velmora::keep_freed_memory_for_reuse();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
