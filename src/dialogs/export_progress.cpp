// SPDX-License-Identifier: GPL-3.0-or-later
#include "dialogs/export_progress.h"

#include <QCoreApplication>

#include <algorithm>

namespace velmora {
namespace {

// Shows how far a PDF export has come and lets the user stop it: the exporter calls go_on while
// drawing and ends when it returns false. The delay is shared by all exports and read on
// construction, so changing it affects only later ones.
int show_after_ms = 1000;
constexpr int kEventsEveryMilliseconds = 50;
constexpr int kSteps = 1000;

}  // namespace

PdfExportProgress::PdfExportProgress(QWidget* parent, size_t rows)
    : dialog_(new QProgressDialog(QStringLiteral("Writing the PDF report..."), QStringLiteral("Cancel"), 0, kSteps,
                                  parent)),
      rows_(std::max<size_t>(rows, 1))
{
    // The parent may delete the window first; the QPointer then turns null, which the destructor
    // and go_on both allow for.
    dialog_->setObjectName(QStringLiteral("pdf_progress"));
    dialog_->setWindowTitle(QStringLiteral("Export to PDF"));
    dialog_->setWindowModality(Qt::WindowModal);
    dialog_->setMinimumDuration(show_after_ms);
    // Reaching the last step must not reset or hide the window; it stays until destruction.
    dialog_->setAutoClose(false);
    dialog_->setAutoReset(false);
    dialog_->setValue(0);
}

void PdfExportProgress::set_show_after(int milliseconds) { show_after_ms = milliseconds; }

PdfExportProgress::~PdfExportProgress()
{
    delete dialog_.data();
}

bool PdfExportProgress::go_on(size_t drawn)
{
    if (!dialog_)
        return false;
    if (!since_events_.isValid() || since_events_.elapsed() >= kEventsEveryMilliseconds) {
        // With 200 rows, 50 drawn gives step 250 of 1000; rows_ is at least 1, so this never
        // divides by zero.
        dialog_->setValue(static_cast<int>(static_cast<double>(drawn) / static_cast<double>(rows_) * kSteps));
        // Until the window shows, clicks and keys wait: the export's own
        // window is not modal yet and the collection must not change under it.
        QCoreApplication::processEvents(dialog_->isVisible() ? QEventLoop::AllEvents
                                                             : QEventLoop::ExcludeUserInputEvents);
        since_events_.start();
    }
    // Checked again because handling events may have destroyed the window.
    return dialog_ && !dialog_->wasCanceled();
}

}  // namespace velmora
