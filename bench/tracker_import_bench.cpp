// SPDX-License-Identifier: GPL-3.0-or-later
// Another tracker's export of 100,000 rows as the user meets it, first run in
// a fresh process: the file read, the dialog open until its preview shows,
// the import of every row; a timer ticking every 5 ms measures the longest
// time the window's event loop was held meanwhile.
#include <QElapsedTimer>
#include <QTimer>

#include <filesystem>
#include <fstream>

#include "app/tracker_import_controller.h"
#include "dialogs/tracker_import_dialog.h"
#include "gui_bench.h"
#include "imports/import_table.h"

namespace velmora::bench {
namespace {

void BM_tracker_import(benchmark::State& state)
{
    GuiBench gui(0);
    const std::string path = (std::filesystem::current_path() / "tracker.csv").string();
    {
        std::ofstream csv(path);
        csv << "# Exported for the benchmark\n"
               "Date,Metal,Type,Name,Year,Qty,Weight(oz),Weight Unit,Purity,Purchase Price,Purchase Location,"
               "Storage Location,N#,PCGS #,Grade,Grading Authority,Cert #,Serial Number,Notes,UUID\n";
        for (int i = 0; i < state.range(0); ++i)
            csv << "2024-" << 1 + i % 12 << "-" << 1 + i % 28 << ",Silver,Coin,Kangaroo " << i << "," << 2000 + i % 25
                << "," << 1 + i % 20 << ",1.0,oz,0.9999," << (40 + i % 17) * (1 + i % 20) << ".50,Dealer " << i % 7
                << ",Safe " << i % 3 << ",,,,,,,tube " << i << ",id-" << i << "\n";
    }
    for (auto _ : state) {
        double longest = 0;
        QElapsedTimer tick;
        tick.start();
        QTimer timer;
        QObject::connect(&timer, &QTimer::timeout, [&] {
            longest = std::max(longest, static_cast<double>(tick.elapsed()));
            tick.restart();
        });
        timer.start(5);
        QElapsedTimer clock;
        clock.start();
        auto table = std::make_shared<const ImportTable>(read_import_file(path));
        const double read_ms = static_cast<double>(clock.elapsed());
        clock.restart();
        tick.restart();
        gui.app->tracker_import().show_dialog(QString::fromStdString(path), table);
        auto* dialog = gui.root.findChild<TrackerImportDialog*>();
        while (!dialog->preview_ready())
            QApplication::processEvents(QEventLoop::AllEvents, 5);
        QApplication::processEvents();
        const double preview_ms = static_cast<double>(clock.elapsed());
        const double longest_before_import = longest;
        clock.restart();
        tick.restart();
        longest = 0;
        if (!dialog->import_chosen())
            state.SkipWithError("nothing imported");
        while (gui.app->collection().lists.bullion_items.empty())
            QApplication::processEvents(QEventLoop::AllEvents, 5);
        QApplication::processEvents();
        const double import_ms = static_cast<double>(clock.elapsed());
        state.counters["longest_stall_of_import_ms"] = std::max(longest, static_cast<double>(tick.elapsed()));
        gui.app->finish_saves();
        state.counters["read_ms"] = read_ms;
        state.counters["open_to_preview_ms"] = preview_ms;
        state.counters["longest_stall_until_preview_ms"] = longest_before_import;
        state.counters["click_to_imported_ms"] = import_ms;
        state.counters["holdings"] = static_cast<double>(gui.app->collection().lists.bullion_items.size());
    }
}

// One iteration: the first import in a process is the one a user waits for.
BENCHMARK(BM_tracker_import)->Arg(100000)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
}  // namespace velmora::bench

int main(int argc, char** argv) { return velmora::bench::run_gui_benchmarks(argc, argv); }
