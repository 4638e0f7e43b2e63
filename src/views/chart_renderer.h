// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "present/chart_contents.h"

class QChart;

namespace velmora {

// Turns a chart description into a Qt chart; the caller owns it.
QChart* render_chart(const ChartDescription& description);

// The grey chart shown until the user asks for one.
QChart* placeholder_chart();

}  // namespace velmora
