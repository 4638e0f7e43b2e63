// SPDX-License-Identifier: GPL-3.0-or-later
// A CSV import as the user meets it: the real main window in a fresh process
// over an empty data folder (the working directory), shown offscreen; once
// the start is over, File > Import of the CSV file named on the command line,
// its box answered. Prints the milliseconds from the file's choice until the
// "Import Complete" box, and the longest turn of the event loop from then
// until the collection file is written and the save told.
#include <QApplication>
#include <QElapsedTimer>
#include <QMainWindow>

#include <sys/stat.h>

#include <cstdio>

#include "settled_window.h"

int main(int argc, char** argv)
{
    if (argc != 2)
        return 2;
    velmora::bench::prepare_offscreen_run();
    QApplication application(argc, argv);
    velmora::bench::SettledWindow window;
    window.prompts.files = {QString::fromLocal8Bit(argv[1])};
    auto written = [] {
        struct stat now {};
        return ::stat("bullion_collection.json", &now) == 0 && now.st_size > 1000;
    };
    QElapsedTimer held;
    held.start();
    window.app->database().import_items();
    const double imported = static_cast<double>(held.nsecsElapsed()) / 1e6;
    if (window.prompts.shown.empty() || window.prompts.shown.back().title != QStringLiteral("Import Complete"))
        return 1;
    const double longest = velmora::bench::run_until(held, written).longest;
    std::printf("import: %.1f %.1f\n", imported, longest);
    std::fflush(stdout);
    window.app->finish_saves();
    std::_Exit(0);
}
