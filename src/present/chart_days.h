// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>

#include "present/chart_contents.h"
#include "present/history_inputs.h"

namespace velmora {

// The Charts tab's chart for a period of days ("7 Days" … "1 Year"): the
// daily closes of the archive (each metal, or the collection's value on the
// History tab's basis), with today's live price snapshots after them. With
// no daily closes yet, the snapshots as before, the subtitle saying so. Every
// line is named in the legend. The allocation pie is as it was.
ChartDescription describe_chart_by_days(const std::string& kind, const std::string& period, const ChartInputs& chart,
                                        const HistoryInputs& history);

}  // namespace velmora
