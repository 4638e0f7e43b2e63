// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

namespace velmora {

// SIGTERM and SIGINT (a logout, Ctrl+C in a terminal) end the event loop as
// File > Exit does, instead of killing the process mid-handler.
void quit_event_loop_on_termination_signals();

}  // namespace velmora
