// SPDX-License-Identifier: GPL-3.0-or-later
// The "Portfolio Value" chart description for 100 snapshots and 10,000 items,
// and the collection's worth on every day of five years of daily closes.
#include <benchmark/benchmark.h>

#include "bench_data.h"
#include "prices/worth_by_day.h"
#include "views/chart_contents.h"

#include <cstdio>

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

// Five years of trading days (1,260) for the nine archive symbols, purchases
// spread over them, the value of the holdings on every day.
void BM_worth_by_day(benchmark::State& state)
{
    DataLists lists = generate_lists(static_cast<int>(state.range(0)));
    std::vector<std::string> days;
    for (int year = 2020; days.size() < 1260; ++year)
        for (int month = 1; month <= 12 && days.size() < 1260; ++month)
            for (int day = 1; day <= 21 && days.size() < 1260; ++day) {
                char text[32];
                std::snprintf(text, sizeof text, "%04d-%02d-%02d", year, month, day);
                days.emplace_back(text);
            }
    DailyArchive archive = empty_archive();
    for (size_t s = 0; s < kArchiveSymbols.size(); ++s) {
        std::vector<AnsweredDay> closes;
        for (size_t d = 0; d < days.size(); ++d)
            closes.emplace_back(days[d], 1.0 + static_cast<double>((d * 7 + s * 13) % 100) / 10.0);
        merge_days(archive.series[s], closes);
    }
    for (size_t i = 0; i < lists.bullion_items.size(); ++i)
        lists.bullion_items[i].set("purchase_date", JsonValue::text(days[(i * 37) % days.size()]));
    for (auto _ : state) {
        const std::vector<DayWorth> worth = worth_by_day(lists.bullion_items, archive, "NZD");
        if (worth.size() < 1000)
            state.SkipWithError("too few days");
        benchmark::DoNotOptimize(worth.data());
    }
}

BENCHMARK(BM_worth_by_day)->Arg(10000)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace velmora::bench

BENCHMARK_MAIN();
