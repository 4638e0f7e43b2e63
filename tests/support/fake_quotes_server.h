// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <vector>

namespace velmora::test {

// Runs fake_quotes_server.py on a free loopback port for the life of this
// object. Modes are described in the script.
class FakeQuotesServer {
public:
    FakeQuotesServer();
    ~FakeQuotesServer();
    FakeQuotesServer(const FakeQuotesServer&) = delete;
    FakeQuotesServer& operator=(const FakeQuotesServer&) = delete;

    std::string url() const { return "http://127.0.0.1:" + std::to_string(port_); }
    // JSON object of symbol to mode; "*" for every other symbol.
    void set_modes(const std::string& modes_json);
    // An unset spot symbol answers its futures symbol's close: the second
    // source agrees with the first, as it does on a good day.
    void mirror_spot(bool on);
    // One entry per chart request: its path and User-Agent.
    struct Request {
        std::string path;
        std::string user_agent;
    };
    std::vector<Request> requests();
    void clear_requests();

private:
    std::string post(const std::string& path, const std::string& body);
    int pid_ = -1;
    int port_ = 0;
};

}  // namespace velmora::test
