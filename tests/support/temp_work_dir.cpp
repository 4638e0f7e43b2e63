// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/temp_work_dir.h"

#include "json/json_reader.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <sys/resource.h>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace velmora::test {

// Gives tests a scratch working directory, whole-file reading and writing, process limits and
// figures, and a way to run Python or shell commands. TempWorkDir notes the current folder before
// entering the new one, and on destruction goes back before deleting it. The working directory
// belongs to the whole process, so nested objects must end in reverse order. python_json_dump goes
// through run_python, which uses write_file for its script and input.
TempWorkDir::TempWorkDir() : previous_(std::filesystem::current_path())
{
    std::string pattern = (std::filesystem::temp_directory_path() / "velmora-test-XXXXXX").string();
    // mkdtemp replaces the six X's in place, which is why it gets the string's own writable
    // buffer.
    if (!::mkdtemp(pattern.data()))
        throw std::runtime_error("mkdtemp failed");
    path_ = pattern;
    std::filesystem::current_path(path_);
}

TempWorkDir::~TempWorkDir()
{
    // The error_code overloads keep the destructor from throwing when a folder is already gone.
    std::error_code ec;
    std::filesystem::current_path(previous_, ec);
    std::filesystem::remove_all(path_, ec);
}

std::string read_file(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

void write_file(const std::filesystem::path& path, const std::string& content)
{
    std::ofstream out(path, std::ios::binary);
    out << content;
}

std::string python_json_dump(const std::string& json)
{
    return run_python("import json, sys\nsys.stdout.write(json.dumps(json.load(sys.stdin), indent=2))\n", json);
}

long process_memory_kib(const std::string& field)
{
    std::ifstream status("/proc/self/status");
    std::string word;
    while (status >> word)
        if (word == field + ":") {
            long kib = 0;
            status >> kib;
            return kib;
        }
    return 0;
}

RecordList parse_list(const std::string& json)
{
    JsonParseResult parsed = parse_json(json);
    EXPECT_TRUE(parsed.ok) << parsed.error;
    return parsed.value.items();
}

void with_file_size_limit(size_t bytes, const std::function<void()>& action)
{
    // By default SIGXFSZ ends the process when a write passes the limit; ignored, the write fails
    // with EFBIG and the code under test sees an error. It stays ignored after this returns.
    std::signal(SIGXFSZ, SIG_IGN);
    rlimit old_limit{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old_limit), 0);
    rlimit small = old_limit;
    // Only the soft limit drops. The hard limit is untouched, so the old value can be restored
    // without privileges.
    small.rlim_cur = bytes;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    action();
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &old_limit), 0);
}

std::string run_python(const std::string& script, const std::string& input)
{
    const auto dir = std::filesystem::temp_directory_path();
    // The process id keeps test programs running side by side from overwriting each other's files.
    const auto script_path = dir / ("velmora-py-" + std::to_string(::getpid()) + ".py");
    const auto input_path = dir / ("velmora-py-" + std::to_string(::getpid()) + ".in");
    write_file(script_path, script);
    write_file(input_path, input);
    const std::string command = "/usr/bin/python3 '" + script_path.string() + "' < '" + input_path.string() + "'";
    FILE* pipe = ::popen(command.c_str(), "r");
    std::string output;
    char buffer[4096];
    size_t n = 0;
    while (pipe && (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0)
        output.append(buffer, n);
    // A popen that failed skips the read loop and counts as -1, so the expectation below fails in
    // that case too.
    const int status = pipe ? ::pclose(pipe) : -1;
    std::filesystem::remove(script_path);
    std::filesystem::remove(input_path);
    EXPECT_EQ(status, 0) << "python3 failed: " << output;
    return output;
}

std::string run_command(const std::string& command)
{
    std::string output;
    FILE* pipe = ::popen(command.c_str(), "r");
    char buffer[4096];
    size_t n = 0;
    while (pipe && (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0)
        output.append(buffer, n);
    EXPECT_EQ(pipe ? ::pclose(pipe) : -1, 0) << command;
    return output;
}

}  // namespace velmora::test
