// SPDX-License-Identifier: GPL-3.0-or-later
// The PDF report beside the XLSX workbook for the same collections: contents
// and file, as an export makes them.
#include <benchmark/benchmark.h>

#include <QGuiApplication>

#include <filesystem>
#include <string>

#include "bench_data.h"
#include "prices/currency.h"
#include "prices/metal_prices.h"
#include "reports/pdf_report.h"
#include "reports/workbook.h"

namespace velmora::bench {
namespace {

// Times both exports from the same kind of input: a generated collection with its rates and prices
// is built once, untimed, then each pass derives the contents and writes the file. Each format
// overwrites one fixed file in the temporary directory, so passes do not pile up files.
struct Inputs {
    explicit Inputs(int items) : lists(generate_lists(items)) {}
    DataLists lists;
    ExchangeRates rates = default_exchange_rates();
    std::string currency = "NZD";
    std::string symbol = "$";
    // Members are initialised in declaration order, so lists, rates and currency must stay above
    // prices, which reads them.
    MetalPrices prices = get_live_prices_for_chart(lists.price_history, currency, rates);
    ReportInputs in() const { return {lists.bullion_items, prices, currency, rates, symbol}; }
};

std::string target(const char* name)
{
    return (std::filesystem::temp_directory_path() / name).string();
}

void BM_pdf_export(benchmark::State& state)
{
    const Inputs inputs(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        const PdfContents contents = pdf_contents(inputs.in(), 0);
        if (auto error = write_pdf_report(contents, target("velmora-bench.pdf")))
            state.SkipWithError(error->c_str());
    }
    // Measures the file left by the last pass.
    state.counters["bytes"] = static_cast<double>(std::filesystem::file_size(target("velmora-bench.pdf")));
}

void BM_xlsx_export(benchmark::State& state)
{
    const Inputs inputs(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        const WorkbookContents contents = workbook_contents(inputs.in(), 0);
        if (auto error = write_workbook(contents.sheets, target("velmora-bench.xlsx")))
            state.SkipWithError(error->c_str());
    }
}

// Wall-clock time also counts waiting for the disk and work on other threads, which the main
// thread's CPU time would leave out.
BENCHMARK(BM_pdf_export)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_xlsx_export)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
}  // namespace velmora::bench

int main(int argc, char** argv)
{
    // Qt picks its platform plugin while the application object is constructed, so the variable
    // must be set before that.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);  // fonts for the PDF writer
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
}
