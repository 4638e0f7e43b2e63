// SPDX-License-Identifier: GPL-3.0-or-later
#include "window_pinger.h"

#include <poll.h>
#include <xcb/xcb.h>

#include <chrono>
#include <cstdlib>
#include <cstring>

namespace velmora::bench {
namespace {

// Measures how long a window's program takes to answer a ping, over an X connection and a thread
// of its own. Starting opens the connection before the thread exists; from then on only the thread
// uses it, until stopping has joined the thread and closes it. The thread keeps one ping in flight
// at a time, and while it waits it also carries out the map and configure requests that the server
// redirects to it. The running flag and the longest wait are atomics because both threads touch
// them.
xcb_atom_t atom(xcb_connection_t* c, const char* name)
{
    xcb_intern_atom_reply_t* reply =
        xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, static_cast<std::uint16_t>(std::strlen(name)), name), nullptr);
    const xcb_atom_t found = reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
    std::free(reply);
    return found;
}

double ms_since(std::chrono::steady_clock::time_point at)
{
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - at).count();
}

}  // namespace

bool WindowPinger::start()
{
    auto* c = xcb_connect(nullptr, nullptr);
    // xcb_connect returns a connection object even when it fails, so the error is asked for
    // separately and the object still has to be released.
    if (xcb_connection_has_error(c)) {
        xcb_disconnect(c);
        return false;
    }
    connection_ = c;
    // Set before the thread starts, or its loop could find the flag false and end at once.
    running_ = true;
    thread_ = std::thread([this] { run(); });
    return true;
}

double WindowPinger::stop()
{
    // Not joinable after a failed start or an earlier stop, so the destructor can call this again
    // and the longest time stays readable.
    if (thread_.joinable()) {
        running_ = false;
        thread_.join();
        xcb_disconnect(static_cast<xcb_connection_t*>(connection_));
        connection_ = nullptr;
    }
    return longest_;
}

void WindowPinger::run()
{
    auto* c = static_cast<xcb_connection_t*>(connection_);
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
    const xcb_atom_t protocols = atom(c, "WM_PROTOCOLS");
    const xcb_atom_t ping = atom(c, "_NET_WM_PING");
    // The answer goes to the root window for the one client that redirects
    // its children, as a window manager does: on a server without one, this
    // pinger takes that place (and lets every window map and move as asked).
    const std::uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT;
    xcb_change_window_attributes(c, root, XCB_CW_EVENT_MASK, &mask);
    xcb_flush(c);
    std::uint32_t sequence = 0;
    while (running_) {
        ++sequence;
        xcb_client_message_event_t message{};
        message.response_type = XCB_CLIENT_MESSAGE;
        message.format = 32;
        message.window = window_;
        message.type = protocols;
        message.data.data32[0] = ping;
        message.data.data32[1] = sequence;  // the "time stamp" the answer carries back
        message.data.data32[2] = window_;
        const auto sent = std::chrono::steady_clock::now();
        xcb_send_event(c, 0, window_, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char*>(&message));
        xcb_flush(c);
        bool answered = false;
        while (running_ && !answered) {
            while (xcb_generic_event_t* event = xcb_poll_for_event(c)) {
                // The top bit marks an event sent by another client, as the answer is: 161 & 0x7F
                // gives 33, XCB_CLIENT_MESSAGE.
                const auto type = event->response_type & 0x7F;
                if (type == XCB_CLIENT_MESSAGE) {
                    const auto* reply = reinterpret_cast<const xcb_client_message_event_t*>(event);
                    answered = answered || (reply->window == root && reply->data.data32[0] == ping &&
                                            reply->data.data32[1] == sequence);
                } else if (type == XCB_MAP_REQUEST) {
                    // Under redirection the server only reports the request; without this call the
                    // window would stay unmapped.
                    xcb_map_window(c, reinterpret_cast<const xcb_map_request_event_t*>(event)->window);
                    xcb_flush(c);
                } else if (type == XCB_CONFIGURE_REQUEST) {
                    const auto* asked = reinterpret_cast<const xcb_configure_request_event_t*>(event);
                    const std::uint32_t values[] = {static_cast<std::uint32_t>(asked->x), static_cast<std::uint32_t>(asked->y),
                                                    asked->width, asked->height};
                    // The values must follow the order of the mask's bits: x, y, width, height.
                    xcb_configure_window(c, asked->window,
                                         XCB_CONFIG_WINDOW_X | XCB_CONFIG_WINDOW_Y | XCB_CONFIG_WINDOW_WIDTH |
                                             XCB_CONFIG_WINDOW_HEIGHT,
                                         values);
                    xcb_flush(c);
                }
                std::free(event);
            }
            // Taken on every pass, so a stall counts while it lasts, not only once it is answered.
            const double waited = ms_since(sent);
            if (waited > longest_)
                longest_ = waited;
            if (!answered) {
                // Waits at most 1 ms, so that a silent window still leaves the loop checking the
                // flag and the clock.
                pollfd fd{xcb_get_file_descriptor(c), POLLIN, 0};
                ::poll(&fd, 1, 1);
            }
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

}  // namespace velmora::bench
