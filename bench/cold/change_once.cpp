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

#include "app/velmora.h"
#include "store/memory_tuning.h"
#include "store/sale_record.h"
#include "support/fake_platform.h"

int main(int argc, char** argv)
{
    if (argc != 2)
        return 2;
    const std::string action = argv[1];
    velmora::keep_freed_memory_for_reuse();
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("VELMORA_QUOTES_URL", "http://127.0.0.1:9");
    QApplication application(argc, argv);
    velmora::test::FakePrompts prompts;
    velmora::test::FakeDesktop desktop;
    QMainWindow root;
    auto app = std::make_unique<velmora::Velmora>(&root, velmora::Platform{prompts, desktop});
    root.show();
    QElapsedTimer settle;
    settle.start();
    while (settle.elapsed() < 1500)
        QApplication::processEvents(QEventLoop::AllEvents, 50);
    app->finish_saves();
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
        velmora::SaleInput sale;
        sale.ok = true;
        sale.quantity = 1;
        sale.sale_date = "2026-12-01";
        sale.sale_price = velmora::Number::of_real(2600);
        sale.sale_currency = "NZD";
        collection.record_sale(with_two, sale, std::time(nullptr));
    } else {
        return 2;
    }
    QApplication::processEvents();
    std::printf("change: %.1f\n", static_cast<double>(held.nsecsElapsed()) / 1e6);
    std::fflush(stdout);
    app->finish_saves();
    std::_Exit(0);
}
