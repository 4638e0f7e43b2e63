// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/first_paint.h"

#include <QCoreApplication>
#include <QEvent>
#include <QWidget>

#include <chrono>
#include <cstdio>
#include <cstdlib>

namespace velmora {
namespace {

// Measures start-up by watching the application's events for the first paint in the given window,
// then printing the time and ending the process. The object belongs to the window and goes away
// with it. report_first_paint_if_asked installs it on the application, so the application has to
// exist by then.
class FirstPaint final : public QObject {
public:
    explicit FirstPaint(QWidget* window) : QObject(window), window_(window) {}

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        auto* widget = qobject_cast<QWidget*>(watched);
        // Paints of child widgets count as well, since window() gives their top-level window.
        // seen_ keeps later paints from queuing a second report.
        if (event->type() == QEvent::Paint && widget && widget->window() == window_ && !seen_) {
            seen_ = true;
            // Once this paint is done: the window is on the screen.
            QMetaObject::invokeMethod(
                this,
                [] {
                    const auto now = std::chrono::system_clock::now().time_since_epoch();
                    std::printf("first paint %lld\n",
                                static_cast<long long>(std::chrono::duration_cast<std::chrono::nanoseconds>(now).count()));
                    // _Exit skips the usual clean-up, including the flushing of stdout, so without
                    // this the line could be lost when output goes to a pipe.
                    std::fflush(stdout);
                    std::_Exit(0);
                },
                Qt::QueuedConnection);
        }
        // Lets each event go on to its receiver; the paint being timed must still take place.
        return false;
    }

private:
    QWidget* window_;
    bool seen_ = false;
};

}  // namespace

void report_first_paint_if_asked(QWidget* window)
{
    // Only the variable's presence counts, so even an empty value turns the measurement on.
    if (!std::getenv("VELMORA_REPORT_FIRST_PAINT"))
        return;
    QCoreApplication::instance()->installEventFilter(new FirstPaint(window));
}

}  // namespace velmora
