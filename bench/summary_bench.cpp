// SPDX-License-Identifier: GPL-3.0-or-later
// The Portfolio Summary box at 100,000 holdings bought over five years, a
// thousand of them sold in part: the box's own lines (its peer, what the box
// held before) and "Figures and their terms", each once, in one fresh process.
#include <chrono>
#include <cstdio>

#include "history_data.h"
#include "reports/figure_terms.h"
#include "reports/text_reports.h"

using namespace velmora;

namespace {

template <typename Work>
double seconds_of(Work work)
{
    const auto start = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

}  // namespace

int main()
{
    constexpr int kItems = 100000;
    const std::vector<std::string> days = bench::five_years_of_days();
    const DailyArchive archive = bench::five_year_archive(days);
    DataLists lists = bench::bought_over(days, kItems);
    bench::sell_some(lists, days, 1000);
    MetalPrices live;
    live.prices = {Number::of_real(4100), Number::of_real(52), Number::of_real(1600), Number::of_real(1500),
                   Number::of_real(7)};
    const ExchangeRates rates = default_exchange_rates();
    const std::string currency = "NZD", symbol = "$", rates_day = days.back(), today = days.back();

    size_t length = 0;
    const double peer = seconds_of([&] {
        length += portfolio_summary_text({lists.bullion_items, live, currency, rates, symbol}, MoneyFormat{}).size();
    });
    const HistoryInputs in{lists.bullion_items, lists.sales, archive, live, currency, rates, rates_day, MoneyFormat{},
                           today};
    const double terms = seconds_of([&] { length += figures_and_terms(in, {"14:04:00", "quotes service"}).size(); });
    std::printf("%d holdings: summary lines %.3f s, figures and their terms %.3f s (%zu)\n", kItems, peer, terms,
                length);
    return 0;
}
