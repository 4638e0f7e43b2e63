// SPDX-License-Identifier: GPL-3.0-or-later
// The price cycle's two costs: the GUI thread's handling of one result
// (record, save the three files, refresh the table) and a worker's wall time
// for the five answers of a loopback quotes server.
#include "gui_bench.h"
#include "prices/price_fetch.h"
#include "prices/price_sources.h"
#include "support/fake_quotes_server.h"

namespace velmora::bench {
namespace {

void BM_handle_price_result(benchmark::State& state)
{
    GuiBench gui(static_cast<int>(state.range(0)));
    PriceResult result = fallback_result("NZD", gui.app->display().rates);
    result.record = true;
    for (auto _ : state) {
        gui.app->prices().on_price_result(result);
        QApplication::processEvents();
    }
    // One cycle every ten seconds: CPU time per cycle times 360 is the cost of an hour.
}

void BM_worker_five_answers(benchmark::State& state)
{
    test::FakeQuotesServer server;
    server.set_modes(R"({"*": "ok:2650.5"})");
    PriceSources sources;
    sources.quotes_url = server.url();
    const CycleRequest request{"NZD", default_exchange_rates(), {}, false};
    for (auto _ : state) {
        SourceClients clients(sources);
        const PriceResult result = fetch_prices(clients, request);
        if (!result.record)
            state.SkipWithError("fetch failed");
    }
}

BENCHMARK(BM_handle_price_result)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();
BENCHMARK(BM_worker_five_answers)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
}  // namespace velmora::bench

int main(int argc, char** argv) { return velmora::bench::run_gui_benchmarks(argc, argv); }
