// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

namespace velmora {

class Desktop;
class Prompts;

// The outside world the application talks to; tests hand in fakes.
struct Platform {
    Prompts& prompts;
    Desktop& desktop;
};

}  // namespace velmora
