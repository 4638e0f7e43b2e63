// SPDX-License-Identifier: GPL-3.0-or-later
// The price cycle's two costs: the GUI thread's handling of one result
// (record, save the three files, refresh the table) and a worker's wall time
// for the five answers of a loopback quotes server.
#include <QApplication>
#include <QMainWindow>

#include <benchmark/benchmark.h>

#include "app/velmora.h"
#include "bench_data.h"
#include "support/fake_platform.h"
#include "prices/price_fetch.h"
#include "prices/quotes_client.h"
#include "store/memory_tuning.h"
#include "support/fake_quotes_server.h"

namespace velmora::bench {
namespace {


void BM_handle_price_result(benchmark::State& state)
{
    const int n = static_cast<int>(state.range(0));
    write_to_fresh_folder(generate_lists(n), n);
    test::FakePrompts prompts;
    test::FakeDesktop desktop;
    QMainWindow root;
    Velmora app(&root, {prompts, desktop});
    root.show();
    QApplication::processEvents();
    PriceResult result = fallback_result("NZD", app.exchange_rates);
    result.record = true;
    for (auto _ : state) {
        app.on_price_result(result);
        QApplication::processEvents();
    }
    // One cycle every ten seconds: CPU time per cycle times 360 is the cost of an hour.
}

void BM_worker_five_answers(benchmark::State& state)
{
    test::FakeQuotesServer server;
    server.set_modes(R"({"*": "ok:2650.5"})");
    RateLimit rate_limit;
    const ExchangeRates rates = default_exchange_rates();
    for (auto _ : state) {
        QuotesClient client(server.url(), rate_limit);
        const PriceResult result = fetch_prices(client, "NZD", rates);
        if (!result.record)
            state.SkipWithError("fetch failed");
    }
}

BENCHMARK(BM_handle_price_result)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();
BENCHMARK(BM_worker_five_answers)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
}  // namespace velmora::bench

int main(int argc, char** argv)
{
    velmora::keep_freed_memory_for_reuse();
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("VELMORA_QUOTES_URL", "http://127.0.0.1:9");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::fflush(stdout);
    std::_Exit(0);
}
