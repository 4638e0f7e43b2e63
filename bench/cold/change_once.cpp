// SPDX-License-Identifier: GPL-3.0-or-later
// A change as the user meets it: the real main window in a fresh process over
// the collection in the working directory, shown offscreen; once the start is
// over, one change through the application ("delete": the first holding,
// confirmed; "sale": one piece of the first holding with two; "undo": a
// delete made untimed, then undone). Prints the milliseconds the change held
// the event loop, its save included.
#include <QApplication>
#include <QElapsedTimer>
#include <QMainWindow>

#include <cstdio>
#include <cstring>
#include <ctime>
#include <memory>

#include "one_piece_sale.h"
#include "settled_window.h"

int main(int argc, char** argv)
{
    if (argc != 2)
        return 2;
    const std::string action = argv[1];
    velmora::bench::prepare_offscreen_run();
    QApplication application(argc, argv);
    velmora::bench::SettledWindow window;
    auto& app = window.app;
    velmora::Collection& collection = app->collection;
    if (collection.lists.bullion_items.empty())
        return 1;
    if (action == "undo")
        collection.delete_item(0);
    app->finish_saves();
    size_t with_two = 0;
    while (with_two < collection.lists.bullion_items.size() &&
           velmora::pieces_held(collection.lists.bullion_items[with_two]) < 2)
        ++with_two;
    QElapsedTimer held;
    held.start();
    if (action == "delete") {
        collection.delete_item(0);
    } else if (action == "undo") {
        app->undo();
    } else if (action == "sale" && with_two < collection.lists.bullion_items.size()) {
        collection.record_sale(with_two, velmora::bench::one_piece_sale(), std::time(nullptr));
    } else {
        return 2;
    }
    QApplication::processEvents();
    std::printf("change: %.1f\n", static_cast<double>(held.nsecsElapsed()) / 1e6);
    std::fflush(stdout);
    app->finish_saves();
    std::_Exit(0);
}
