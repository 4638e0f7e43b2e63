// SPDX-License-Identifier: GPL-3.0-or-later
// How long the window stops answering under the price cycle: the real main
// window over a generated collection, real workers against a loopback quotes
// server, the application's own 10-second timer, and a 5 ms timer whose late
// ticks measure each stall of the event loop. One minute per collection size
// (--stall_seconds=N to change it). In the failover run the quotes service
// answers 500, so every cycle moves on to the spot service for all five.
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>

#include <algorithm>
#include <string>

#include "app/price_feed.h"
#include "gui_bench.h"
#include "prices/price_sources.h"
#include "support/fake_quotes_server.h"

namespace velmora::bench {
namespace {

int g_seconds = 60;

void BM_event_loop_stall(benchmark::State& state)
{
    const bool failover = state.range(1) != 0;
    test::FakeQuotesServer server;
    server.set_modes(failover ? R"({"*": "fail", "spot:XAU": "spot:2650.5", "spot:XAG": "spot:31.2",
                                   "spot:XPT": "spot:980", "spot:XPD": "spot:1010", "spot:HG": "spot:4.1"})"
                              : R"({"*": "ok:2650.5"})");
    qputenv("VELMORA_QUOTES_URL", QByteArray::fromStdString(server.url()));
    qputenv("VELMORA_SPOT_URL", QByteArray::fromStdString(server.url()));
    for (auto _ : state) {
        GuiBench gui(static_cast<int>(state.range(0)));
        server.clear_requests();
        constexpr int kTickMs = 5;
        QElapsedTimer since_tick;
        double longest = 0;
        int over_50 = 0;
        QTimer ticker;
        ticker.setTimerType(Qt::PreciseTimer);
        QObject::connect(&ticker, &QTimer::timeout, [&] {
            if (since_tick.isValid()) {
                const double late = static_cast<double>(since_tick.nsecsElapsed()) / 1e6 - kTickMs;
                longest = std::max(longest, late);
                over_50 += late > 50 ? 1 : 0;
            }
            since_tick.start();
        });
        ticker.start(kTickMs);
        QEventLoop loop;
        QTimer::singleShot(g_seconds * 1000, &loop, &QEventLoop::quit);
        loop.exec();
        ticker.stop();
        gui.app->finish_saves();
        state.counters["longest_stall_ms"] = longest;
        state.counters["stalls_over_50ms"] = over_50;
        state.counters["price_requests"] = static_cast<double>(server.requests().size());
        state.counters["quotes_held"] = gui.app->prices().feed()->sources().guard.held_count();
        state.counters["newest_snapshot_gold"] =
            gui.app->collection().lists.price_history.back().find("gold_price")->as_real();  // the server's price, converted
    }
    qputenv("VELMORA_QUOTES_URL", "http://127.0.0.1:9");
    qputenv("VELMORA_SPOT_URL", "http://127.0.0.1:9");
    qputenv("VELMORA_ECB_URL", "http://127.0.0.1:9");
}

BENCHMARK(BM_event_loop_stall)
    ->ArgNames({"items", "failover"})
    ->Args({10000, 0})
    ->Args({100000, 0})
    ->Args({100000, 1})
    ->Iterations(1)
    ->Unit(benchmark::kSecond)
    ->UseRealTime();

}  // namespace
}  // namespace velmora::bench

int main(int argc, char** argv)
{
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg.rfind("--stall_seconds=", 0) == 0)
            velmora::bench::g_seconds = std::stoi(arg.substr(16));
    }
    return velmora::bench::run_gui_benchmarks(argc, argv);
}
