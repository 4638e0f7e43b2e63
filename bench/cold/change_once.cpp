// SPDX-License-Identifier: GPL-3.0-or-later
// A change as the user meets it: the real main window in a fresh process over
// the collection in the working directory, shown offscreen; once the start is
// over, one change through the application ("delete": the first holding,
// confirmed; "sale": one piece of the first holding with two; "undo": a
// delete made untimed, then undone; "redo": the same undone delete made
// again; "edit": the first holding renamed; "duplicate": the first holding
// copied; "move": the first holding dragged below the second). Prints the
// milliseconds of the longest turn of the event loop from the change until
// its save is on disk and told (the change's own turn included), the
// change's own turn, and the time until the file was replaced. On an X
// server it also prints the longest round trip of a window manager's ping
// over the same time ("ping:").
#include <QApplication>
#include <QElapsedTimer>
#include <QMainWindow>

#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <memory>

#include "one_piece_sale.h"
#include "records/record_fields.h"
#include "settled_window.h"
#ifdef VELMORA_BENCH_PING
#include "window_pinger.h"
#endif

int main(int argc, char** argv)
{
    if (argc != 2)
        return 2;
    const std::string action = argv[1];
    velmora::bench::prepare_offscreen_run();
    QApplication application(argc, argv);
    velmora::bench::SettledWindow window;
    auto& app = window.app;
    velmora::Collection& collection = app->collection();
    if (collection.lists.bullion_items.empty())
        return 1;
    if (action == "undo" || action == "redo")
        collection.delete_item(0);
    if (action == "redo")
        app->undo_redo().undo();
    app->finish_saves();
    size_t with_two = 0;
    while (with_two < collection.lists.bullion_items.size() &&
           velmora::pieces_held(collection.lists.bullion_items[with_two]) < 2)
        ++with_two;
    const char* target = action == "sale" ? "sales.json" : "bullion_collection.json";
    auto inode_of = [target] {
        struct stat now {};
        return ::stat(target, &now) == 0 ? now.st_ino : ino_t{0};
    };
    velmora::JsonValue edited = collection.lists.bullion_items[0];
    edited.set(velmora::fields::name, velmora::JsonValue::text("Renamed after the start"));
    const ino_t before = inode_of();
#ifdef VELMORA_BENCH_PING
    velmora::bench::WindowPinger pinger(static_cast<std::uint32_t>(window.root.winId()));
    const bool pinging = QGuiApplication::platformName() == QStringLiteral("xcb") && pinger.start();
    QElapsedTimer first_ping;
    first_ping.start();
    while (pinging && first_ping.elapsed() < 100)  // the pinger's first round trips, before the change
        QApplication::processEvents(QEventLoop::AllEvents, 5);
#endif
    QElapsedTimer held;
    held.start();
    if (action == "delete") {
        collection.delete_item(0);
    } else if (action == "undo") {
        app->undo_redo().undo();
    } else if (action == "redo") {
        app->undo_redo().redo();
    } else if (action == "sale" && with_two < collection.lists.bullion_items.size()) {
        collection.record_sale(with_two, velmora::bench::one_piece_sale(), std::time(nullptr));
    } else if (action == "edit") {
        collection.edit_item(0, std::move(edited));
    } else if (action == "duplicate") {
        collection.duplicate_item(0, std::time(nullptr));
    } else if (action == "move") {
        collection.move_item(0, 1);
    } else {
        return 2;
    }
    QApplication::processEvents();
    const double own_turn = static_cast<double>(held.nsecsElapsed()) / 1e6;
    // Then the event loop runs until the save is on disk and its outcome told.
    const auto turns = velmora::bench::run_until(held, [&] { return inode_of() != before; });
    std::printf("change: %.1f %.1f %.1f\n", std::max(own_turn, turns.longest), own_turn, turns.done_at);
#ifdef VELMORA_BENCH_PING
    if (pinging)
        std::printf("ping: %.1f\n", pinger.stop());
#endif
    std::fflush(stdout);
    app->finish_saves();
    std::_Exit(0);
}
