// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

namespace velmora {

// "Light" and "Dark" put the whole application in Qt's Fusion style with a
// light or dark palette; "Default" brings back the platform's own look.
// Nothing is stored.
void apply_theme(const QString& theme);

}  // namespace velmora
