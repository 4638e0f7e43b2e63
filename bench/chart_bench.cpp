// SPDX-License-Identifier: GPL-3.0-or-later
// The "Portfolio Value" chart description for 100 snapshots and 10,000 items;
// the collection's worth on every day of five years of daily closes, the
// History tab's table and the daily archive file.
#include <benchmark/benchmark.h>

#include "bench_data.h"
#include "history_data.h"
#include "ledger/worth_by_day.h"
#include "records/archive_file.h"
#include "present/chart_contents.h"
#include "present/history_table.h"
#include "present/history_charts.h"
#include "present/metal_summary.h"
#include "present/sales_table.h"
#include "records/sale_record.h"

#include <cstdio>
#include <filesystem>
#include <stdlib.h>

namespace velmora::bench {
namespace {

// Times the chart, the daily worth, the History tab and the archive file over generated data. The
// benchmark functions prepare their input ahead of the state loop, where the clock is not running,
// and the archive fixture does so in SetUp. Inside the loops, a result that is empty, short or
// different from what was stored marks the run as an error, so a fast but broken calculation
// cannot pass for a good time. DoNotOptimize keeps the compiler from dropping results that nothing
// else reads.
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

// Purchases spread over the five years, the value of the holdings on every day.
void BM_worth_by_day(benchmark::State& state)
{
    const std::vector<std::string> days = five_years_of_days();
    const DataLists lists = bought_over(days, static_cast<int>(state.range(0)));
    const DailyArchive archive = five_year_archive(days);
    for (auto _ : state) {
        // The rates and the input struct are built inside the loop, so their small cost is part of
        // the measured time.
        const std::vector<DayWorth> worth =
            worth_by_day({lists.bullion_items, lists.sales, archive, "NZD", default_exchange_rates()});
        // Five years hold about 1,825 calendar days or 1,300 weekdays, so a series under 1,000 has
        // lost a good part of them.
        if (worth.size() < 1000)
            state.SkipWithError("too few days");
        benchmark::DoNotOptimize(worth.data());
    }
}

BENCHMARK(BM_worth_by_day)->Arg(10000)->Unit(benchmark::kMillisecond);

// The History tab as a refresh builds it: the value-by-day series, the
// holdings table, the sales and the figures per metal.
void BM_history_tab(benchmark::State& state)
{
    const std::vector<std::string> days = five_years_of_days();
    DataLists lists = bought_over(days, static_cast<int>(state.range(0)));
    // Sales are added before the inputs are put together, and they draw on the same list of days
    // as the purchases and the archive.
    sell_some(lists, days, static_cast<size_t>(state.range(1)));
    const DailyArchive archive = five_year_archive(days);
    const ExchangeRates rates = default_exchange_rates();
    const MetalPrices prices = get_live_prices_for_chart(lists.price_history, "NZD", rates);
    // A fixed text stands in for the clock's date, so the result does not shift with the day of
    // the run.
    const std::string currency = "NZD", symbol = "$", today = "2026-12-15", kept;
    const HistoryInputs in{lists.bullion_items, lists.sales, archive, prices, currency, rates, kept, symbol, today};
    const std::array<double, 5> buy_back{100, 100, 100, 100, 100};
    for (auto _ : state) {
        // The figures are worked out once per pass and handed to the chart and the tables;
        // computing them again for one of these would distort the time of a refresh.
        const HistoryFigures figures = history_figures(in);
        const ChartDescription chart = describe_history_chart("Collection Value", "All", in, &figures);
        const std::vector<HistoryRow> rows = history_table(in, figures);
        const TableContents sold = sales_table(figures.sales, figures.uncounted, symbol);
        const TableContents metals = metal_summary(in, figures, buy_back);
        // The table may have more rows than there are holdings but not fewer, while the sales must
        // match in number exactly: with 10,000 holdings, 9,999 rows is an error.
        if (rows.size() < lists.bullion_items.size() || figures.sales.size() != lists.sales.size() ||
            chart.lines.empty())
            state.SkipWithError("rows missing");
        benchmark::DoNotOptimize(rows.data());
        benchmark::DoNotOptimize(sold.rows.data());
        benchmark::DoNotOptimize(metals.rows.data());
    }
}

// The first argument is the number of holdings, the second the number of sales. Sales stay at
// 1,000 in both runs, so the difference between them comes from the holdings.
BENCHMARK(BM_history_tab)->Args({10000, 1000})->Args({100000, 1000})->Unit(benchmark::kMillisecond);

// The five-year archive file written whole and read back.
class ArchiveFile : public benchmark::Fixture {
public:
    void SetUp(benchmark::State&) override
    {
        // mkdtemp overwrites the six X characters in place, so this must be a writable array and
        // not a pointer to a literal.
        char folder[] = "/tmp/velmora-archive-bench-XXXXXX";
        if (::mkdtemp(folder))
            path = std::string(folder) + "/daily_prices.json";
        archive = five_year_archive(five_years_of_days());
        // Writing the file here gives Load something to read even when a filter leaves Save out.
        save_daily_archive(path, archive);
    }
    void TearDown(benchmark::State&) override { std::filesystem::remove_all(std::filesystem::path(path).parent_path()); }
    std::string path;
    DailyArchive archive;
};

BENCHMARK_DEFINE_F(ArchiveFile, Save)(benchmark::State& state)
{
    for (auto _ : state)
        if (!save_daily_archive(path, archive).ok)
            state.SkipWithError("not saved");
    // The size has to be read here, since TearDown deletes the folder once the body returns.
    state.counters["bytes"] = static_cast<double>(std::filesystem::file_size(path));
}
BENCHMARK_REGISTER_F(ArchiveFile, Save)->Unit(benchmark::kMillisecond);

BENCHMARK_DEFINE_F(ArchiveFile, Load)(benchmark::State& state)
{
    for (auto _ : state) {
        const ArchiveLoad load = load_daily_archive(path);
        // The full comparison with the archive in memory runs inside the loop, so Load's time
        // includes it.
        if (load.error || !(load.archive == archive))
            state.SkipWithError("not read back");
    }
}
BENCHMARK_REGISTER_F(ArchiveFile, Load)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace velmora::bench
// This expands to main, so it has to stand outside the namespaces.
BENCHMARK_MAIN();
