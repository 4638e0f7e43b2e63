// SPDX-License-Identifier: GPL-3.0-or-later
// The History tab's contents as the first switch to the tab builds them: a
// fresh process loads the collection in the working directory (holdings,
// sales, daily archive) as the window's start does, then builds the figures
// of every holding and sale, the value-by-day chart, the summary and the
// holdings, By Metal and Sales tables. Prints the milliseconds of that first
// build, then of a second one in the same process (warm).
// "--prepare N S" writes N holdings bought over five years of daily closes
// with S sales into the working directory first.
#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include "collection/collection.h"
#include "history_data.h"
#include "present/history_charts.h"
#include "present/history_table.h"
#include "present/metal_summary.h"
#include "present/sales_table.h"
#include "prices/metal_prices.h"
#include "records/archive_file.h"
#include "files/memory_tuning.h"

namespace {

double build_once(const velmora::HistoryInputs& in, size_t expected_rows)
{
    using namespace velmora;
    const std::array<double, 5> buy_back{100, 100, 100, 100, 100};
    const auto start = std::chrono::steady_clock::now();
    const HistoryFigures figures = history_figures(in);
    const ChartDescription chart = describe_history_chart("Collection Value", "All", in, &figures);
    std::vector<HistoryRow> rows = history_table(in, figures);
    const std::string summary = collection_summary(rows, figures, in.money, std::string("2026-12-15"));
    const TableContents holdings = holdings_contents(std::move(rows));
    const TableContents metals = metal_summary(in, figures, buy_back);
    const TableContents sold = sales_table(figures.sales, figures.uncounted, in.money);
    const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    if (holdings.rows.size() < expected_rows || chart.lines.empty() || summary.empty() || metals.rows.empty() ||
        sold.rows.empty()) {
        std::fprintf(stderr, "the History tab came out incomplete\n");
        std::exit(1);
    }
    return ms;
}

int prepare(int items, size_t sales)
{
    using namespace velmora;
    const std::vector<std::string> days = bench::five_years_of_days();
    DataLists lists = bench::bought_over(days, items);
    bench::sell_some(lists, days, sales);
    const DataPaths paths;
    if (create_data_folders(paths) || !save_all_data(paths, lists).ok ||
        !save_daily_archive(paths.daily_prices_file, bench::five_year_archive(days)).ok) {
        std::fprintf(stderr, "could not write the folder\n");
        return 1;
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv)
{
    using namespace velmora;
    if (argc == 4 && std::strcmp(argv[1], "--prepare") == 0)
        return prepare(std::atoi(argv[2]), static_cast<size_t>(std::atoi(argv[3])));
    keep_freed_memory_for_reuse();  // as the application's main does
    Collection collection{DataPaths{}};
    for (const std::string& line : collection.load())
        std::fprintf(stderr, "%s\n", line.c_str());
    if (auto error = collection.load_archive(std::time(nullptr)))
        std::fprintf(stderr, "%s\n", error->c_str());
    collection.finish_saves();
    const ExchangeRates rates = default_exchange_rates();
    const MetalPrices prices = get_live_prices_for_chart(collection.lists.price_history, "NZD", rates);
    const std::string currency = "NZD", today = "2026-12-15", kept;
    const HistoryInputs in{collection.lists.bullion_items, collection.lists.sales, collection.daily_archive, prices,
                           currency, rates, kept, MoneyFormat("$"), today};
    const double first = build_once(in, collection.lists.bullion_items.size());
    const double second = build_once(in, collection.lists.bullion_items.size());
    std::printf("%.1f %.1f\n", first, second);
    return 0;
}
