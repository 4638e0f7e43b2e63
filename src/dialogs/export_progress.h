// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QElapsedTimer>
#include <QPointer>
#include <QProgressDialog>

namespace velmora {

// The progress of a long PDF export: a window with "Cancel" that appears when
// the export has run for a second, and events handled while rows are drawn,
// so the window repaints and the button can be pressed.
class PdfExportProgress {
public:
    PdfExportProgress(QWidget* parent, size_t rows);
    // How long an export runs before its window appears (a second unless set).
    static void set_show_after(int milliseconds);
    ~PdfExportProgress();
    PdfExportProgress(const PdfExportProgress&) = delete;
    PdfExportProgress& operator=(const PdfExportProgress&) = delete;

    // Whether to go on after `drawn` rows.
    bool go_on(size_t drawn);

private:
    QPointer<QProgressDialog> dialog_;
    QElapsedTimer since_events_;
    size_t rows_;
};

}  // namespace velmora
