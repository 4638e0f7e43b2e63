// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <filesystem>
#include <functional>
#include <string>

#include "json/json_value.h"

namespace velmora::test {

// A fresh folder that is the working directory while this object lives.
class TempWorkDir {
public:
    TempWorkDir();
    ~TempWorkDir();
    TempWorkDir(const TempWorkDir&) = delete;
    TempWorkDir& operator=(const TempWorkDir&) = delete;

    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
    std::filesystem::path previous_;
};

std::string read_file(const std::filesystem::path& path);
void write_file(const std::filesystem::path& path, const std::string& content);

// A memory figure of this process in KiB, by its name in /proc/self/status
// ("VmRSS", "VmHWM"); 0 when it cannot be read.
long process_memory_kib(const std::string& field);

// The records of a JSON list written in a test; fails the test when it does not parse.
RecordList parse_list(const std::string& json);

// Runs action with writes limited to bytes per file, so that a write stops
// part of the way through as on a full disk.
void with_file_size_limit(size_t bytes, const std::function<void()>& action);

// Runs /usr/bin/python3 with a script and input on its standard input and
// returns what it printed; fails the test when python3 fails.
std::string run_python(const std::string& script, const std::string& input);

// What a shell command prints; the test fails when it does not succeed.
std::string run_command(const std::string& command);

// JSON text as python3's json.dumps(json.load(...), indent=2) writes it: the
// oracle for every data file's exact form.
std::string python_json_dump(const std::string& json);

}  // namespace velmora::test
