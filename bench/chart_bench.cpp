// SPDX-License-Identifier: GPL-3.0-or-later
// The "Portfolio Value" chart description for 100 snapshots and 10,000 items.
#include <benchmark/benchmark.h>

#include "bench_data.h"
#include "views/chart_contents.h"

namespace velmora::bench {
namespace {

void BM_describe_portfolio_value(benchmark::State& state)
{
    const DataLists lists = generate_lists(static_cast<int>(state.range(0)));
    const ExchangeRates rates = default_exchange_rates();
    const std::string currency = "NZD";
    const std::string symbol = "$";
    for (auto _ : state) {
        ChartDescription d = describe_chart("Portfolio Value", "1 Year",
                                            {lists.price_history, lists.bullion_items, currency, rates, symbol});
        if (d.lines.empty())
            state.SkipWithError("no chart");
        benchmark::DoNotOptimize(d.lines.data());
    }
}

BENCHMARK(BM_describe_portfolio_value)->Arg(10000)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace velmora::bench

BENCHMARK_MAIN();
