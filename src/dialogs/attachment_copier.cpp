// SPDX-License-Identifier: GPL-3.0-or-later
#include "dialogs/attachment_copier.h"

#include <QApplication>
#include <QEvent>
#include <QEventLoop>
#include <QLabel>
#include <QProgressDialog>
#include <QTimer>

#include <atomic>
#include <cstdint>
#include <limits>
#include <thread>

#include "widgets/plain_text.h"

namespace velmora {
namespace {

// Until the progress window shows, the window stays live but takes no
// input: a second click on Save or Attach must not start a second copy.
class InputHeld final : public QObject {
public:
    // A filter on the application object sees the events of every widget in the GUI thread, not
    // only those of the parent window. It lasts as long as this object, so each way out of the
    // copy gives input back.
    explicit InputHeld(QWidget* allowed) : allowed_(allowed) { qApp->installEventFilter(this); }
    ~InputHeld() override { qApp->removeEventFilter(this); }
    InputHeld(const InputHeld&) = delete;
    InputHeld& operator=(const InputHeld&) = delete;

protected:
    // Returning true swallows the event. Close is held as well as clicks and keys, so the dialog
    // that started the copy can't be closed under it; painting and timers pass through.
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        switch (event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
        case QEvent::ShortcutOverride:
        case QEvent::Wheel:
        case QEvent::Close: {
            // Windows pass their input on to their widgets, which are judged here.
            auto* widget = qobject_cast<QWidget*>(watched);
            // The progress window and its children stay usable, or its Cancel button could not be
            // clicked.
            return widget && widget != allowed_ && !allowed_->isAncestorOf(widget);
        }
        default:
            return false;
        }
    }

private:
    QWidget* allowed_;
};

}  // namespace

AttachmentCopy copy_attachment_with_progress(QWidget* parent, const std::string& source, const std::string& folder,
                                             const std::string& prefix, const std::string& id, std::time_t moment,
                                             int show_after_ms)
{
    // The worker writes the two counts and reads cancel, while this thread does the reverse. They
    // are atomic because no lock guards them.
    std::atomic<std::uint64_t> copied{0};
    std::atomic<std::uint64_t> total{0};
    std::atomic<bool> cancel{false};

    QProgressDialog progress(parent);
    progress.setObjectName(QStringLiteral("attachment_progress"));
    progress.setWindowTitle(QStringLiteral("Attaching File"));
    // The file's name is the user's, not markup.
    const QString name = QString::fromStdString(short_display_name(source));
    progress.setLabel(plain_label(QStringLiteral("Copying %1...").arg(name), &progress));
    progress.setCancelButtonText(QStringLiteral("Cancel"));
    progress.setRange(0, 1000);
    progress.setWindowModality(Qt::WindowModal);
    // Otherwise reaching 1000 would reset and hide the window while the worker may still be
    // finishing.
    progress.setAutoClose(false);
    progress.setAutoReset(false);
    // Shown by the timer below, not by the dialog's own estimate.
    progress.setMinimumDuration(std::numeric_limits<int>::max());
    progress.hide();
    // Only raises a flag. The worker sees it at its next progress report, where returning false
    // asks copy_attachment to stop.
    QObject::connect(&progress, &QProgressDialog::canceled, &progress, [&cancel] { cancel = true; });

    const InputHeld held(&progress);
    QEventLoop loop;
    AttachmentCopy result;
    std::thread worker([&] {
        result = copy_attachment(source, folder, prefix, id, moment, [&](std::uint64_t done, std::uint64_t all) {
            copied = done;
            total = all;
            return !cancel;
        });
        // Queued, so quit runs in the thread that owns the loop. A copy that ends before exec()
        // starts still ends the loop, because the call waits in the queue.
        QMetaObject::invokeMethod(&loop, &QEventLoop::quit, Qt::QueuedConnection);
    });
    QTimer show_later;
    show_later.setSingleShot(true);
    QObject::connect(&show_later, &QTimer::timeout, &progress, [&progress] { progress.show(); });
    show_later.start(show_after_ms);
    QTimer tick;
    QObject::connect(&tick, &QTimer::timeout, &progress, [&] {
        const std::uint64_t all = total;
        // Scaled to the range of 1000: 3,000,000 of 12,000,000 bytes gives 250. A total of zero,
        // as before the first report, shows 0 instead of dividing by it.
        progress.setValue(all > 0 ? static_cast<int>(copied * 1000 / all) : 0);
    });
    tick.start(50);
    loop.exec();
    // Joined before result is read, so the worker has finished writing it and no longer uses the
    // locals it captured by reference.
    worker.join();
    return result;
}

}  // namespace velmora
