// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <atomic>
#include <cstdint>
#include <thread>

namespace velmora::bench {

// What a window manager sees of a stalled window: from its own connection
// to the X server, a _NET_WM_PING is sent to the window every millisecond
// or so and the time until the application's answer reaches the root window
// is taken. The longest round trip between start and stop is the stall a
// user meets (a window manager greys out a window that misses its pings).
class WindowPinger {
public:
    explicit WindowPinger(std::uint32_t window) : window_(window) {}
    WindowPinger(const WindowPinger&) = delete;
    WindowPinger& operator=(const WindowPinger&) = delete;
    ~WindowPinger() { stop(); }

    // False when no X server answers.
    bool start();
    // The longest round trip in ms (a ping still unanswered counts to now).
    double stop();

private:
    void run();

    std::uint32_t window_;
    std::thread thread_;
    std::atomic<bool> running_{false};
    std::atomic<double> longest_{0};
    void* connection_ = nullptr;
};

}  // namespace velmora::bench
