// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

namespace velmora {

// A wheel turned over a spin box, drop-down or date field that does not have
// the focus scrolls the page it stands on instead of changing its value, in
// every window. Installs itself on the application once.
void install_wheel_guard();

}  // namespace velmora
