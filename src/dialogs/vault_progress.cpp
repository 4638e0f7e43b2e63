// SPDX-License-Identifier: GPL-3.0-or-later
#include "dialogs/vault_progress.h"

#include <QEventLoop>
#include <QProgressDialog>
#include <QTimer>

#include <atomic>
#include <memory>
#include <thread>

namespace velmora {
namespace {

// Runs a job on its own thread while a nested event loop keeps the window answering. The two
// threads meet in this shared block: the worker writes the byte counts and reads the cancel flag,
// while a timer on the window's side reads the counts and sets the flag. The outcome is not
// atomic, so it is written before the finished flag and read after the join.
struct Shared {
    std::atomic<std::uint64_t> done{0};
    std::atomic<std::uint64_t> total{0};
    std::atomic<bool> cancel{false};
    std::atomic<bool> finished{false};
    SealOutcome outcome;
};

}  // namespace

SealOutcome run_with_progress(QWidget* parent, const QString& title, const QString& label,
                              std::function<SealOutcome(const CopyProgress&)> work)
{
    auto shared = std::make_shared<Shared>();
    QProgressDialog dialog(label, QStringLiteral("Cancel"), 0, 0, parent);
    dialog.setObjectName(QStringLiteral("vault_progress"));
    dialog.setWindowTitle(title);
    dialog.setWindowModality(Qt::WindowModal);
    // With auto-reset and auto-close on, Qt would reset and hide the window as soon as the bar
    // reached its maximum, even with the worker still busy.
    dialog.setAutoClose(false);
    dialog.setAutoReset(false);
    dialog.setMinimumDuration(0);
    QObject::connect(&dialog, &QProgressDialog::canceled, &dialog, [shared, &dialog] {
        shared->cancel = true;
        dialog.setLabelText(QStringLiteral("Cancelling..."));
    });

    std::thread worker([shared, work = std::move(work)] {
        shared->outcome = work([&shared = *shared](std::uint64_t done, std::uint64_t total) {
            shared.done = done;
            shared.total = total;
            // Cancelling takes effect when the work next reports progress, not at once.
            return !shared.cancel;
        });
        shared->finished = true;
    });

    QEventLoop loop;
    QTimer poll;
    poll.setInterval(50);
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
        if (shared->finished) {
            loop.quit();
            return;
        }
        // Escape or closing the window cancels as the button does.
        if (dialog.wasCanceled())
            shared->cancel = true;
        // Before the first byte the key is being drawn: the bar stays busy.
        const std::uint64_t total = shared->total;
        // Thousandths keep large byte counts within int: 512 of 2048 bytes sets the bar to 250.
        if (total > 0) {
            dialog.setRange(0, 1000);
            dialog.setValue(static_cast<int>(1000.0 * static_cast<double>(shared->done) / static_cast<double>(total)));
        }
    });
    poll.start();
    dialog.show();
    loop.exec();
    // A std::thread destroyed while still joinable ends the program.
    worker.join();
    dialog.hide();
    return shared->outcome;
}

}  // namespace velmora
