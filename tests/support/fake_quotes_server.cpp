// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/fake_quotes_server.h"

#include <curl/curl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <sstream>
#include <stdexcept>

#include "json/json_reader.h"

namespace velmora::test {
namespace {

// Runs a Python server as a child process and talks to it over HTTP with libcurl. The constructor
// forks the child and learns its port from the first line it prints; the other calls build their
// address from that port, and the destructor kills the child. Modes, mirroring and resets are sent
// as posts, while requests() fetches the log and parses it line by line. This callback gathers an
// answer piece by piece and must return the full byte count, or libcurl aborts the transfer.
size_t collect(char* data, size_t size, size_t count, void* user)
{
    static_cast<std::string*>(user)->append(data, size * count);
    return size * count;
}

// A null post_body makes a GET; setting POSTFIELDS turns the request into a POST. libcurl keeps
// only the pointer to the body, so the string must outlive curl_easy_perform. Only transport
// errors throw: an HTTP error status still returns its body.
std::string http(const std::string& url, const std::string* post_body)
{
    CURL* curl = curl_easy_init();
    std::string answer;
    curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, collect);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &answer);
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    if (post_body)
        curl_easy_setopt(curl, CURLOPT_POSTFIELDS, post_body->c_str());
    const CURLcode code = curl_easy_perform(curl);
    curl_easy_cleanup(curl);
    if (code != CURLE_OK)
        throw std::runtime_error("fake quotes server unreachable: " + std::string(curl_easy_strerror(code)));
    return answer;
}

}  // namespace

FakeQuotesServer::FakeQuotesServer()
{
    int out[2];
    if (::pipe(out) != 0)
        throw std::runtime_error("pipe failed");
    pid_ = ::fork();
    if (pid_ == 0) {
        ::dup2(out[1], STDOUT_FILENO);
        ::close(out[0]);
        ::close(out[1]);
        const std::string script = std::string(VELMORA_TEST_SUPPORT_DIR) + "/fake_quotes_server.py";
        ::execl("/usr/bin/python3", "python3", script.c_str(), static_cast<char*>(nullptr));
        ::_exit(127);
    }
    ::close(out[1]);
    // With the parent's write end closed, a child that exits early gives end of file here instead
    // of leaving fgets waiting.
    FILE* from_server = ::fdopen(out[0], "r");
    char line[64] = {};
    // Waiting for this line also means no request is sent before the server has announced itself.
    // "PORT 40123" sets port_ to 40123.
    if (!from_server || !std::fgets(line, sizeof line, from_server) || std::sscanf(line, "PORT %d", &port_) != 1) {
        if (from_server)
            std::fclose(from_server);
        throw std::runtime_error("fake quotes server did not start");
    }
    std::fclose(from_server);
}

FakeQuotesServer::~FakeQuotesServer()
{
    // The guard matters because kill with -1 would signal every process this user may signal.
    // waitpid then reaps the child so that no zombie stays behind.
    if (pid_ > 0) {
        ::kill(pid_, SIGKILL);
        ::waitpid(pid_, nullptr, 0);
    }
}

std::string FakeQuotesServer::post(const std::string& path, const std::string& body)
{
    return http(url() + path, &body);
}

void FakeQuotesServer::set_modes(const std::string& modes_json) { post("/_modes", modes_json); }

void FakeQuotesServer::mirror_spot(bool on) { post("/_mirror", on ? R"({"on": true})" : R"({"on": false})"); }

void FakeQuotesServer::clear_requests() { post("/_reset", "{}"); }

std::vector<FakeQuotesServer::Request> FakeQuotesServer::requests()
{
    std::istringstream lines(http(url() + "/_log", nullptr));
    std::vector<Request> requests;
    std::string line;
    while (std::getline(lines, line)) {
        // Lines that are not valid JSON are skipped; the rest keep the log's order.
        const JsonParseResult entry = parse_json(line);
        if (!entry.ok)
            continue;
        requests.push_back({std::string(entry.value.find("path")->as_text()), std::string(entry.value.find("user_agent")->as_text())});
    }
    return requests;
}

}  // namespace velmora::test
