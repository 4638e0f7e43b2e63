// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

#include <functional>

#include "files/file_io.h"
#include "vault/sealed_backup.h"

class QWidget;

namespace velmora {

// Runs a sealing or unsealing on a worker thread while a window shows its
// progress with "Cancel"; the window keeps the main window's input, the
// event loop runs meanwhile. Returns the work's outcome.
SealOutcome run_with_progress(QWidget* parent, const QString& title, const QString& label,
                              std::function<SealOutcome(const CopyProgress&)> work);

}  // namespace velmora
