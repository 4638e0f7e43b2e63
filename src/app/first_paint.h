// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

class QWidget;

namespace velmora {

// For start-up measurements: with VELMORA_REPORT_FIRST_PAINT set, prints the
// wall-clock time (nanoseconds since the epoch) at which the window first
// painted, then ends the process at once. Without it, does nothing.
void report_first_paint_if_asked(QWidget* window);

}  // namespace velmora
