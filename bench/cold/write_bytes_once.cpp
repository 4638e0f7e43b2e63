// SPDX-License-Identifier: GPL-3.0-or-later
// The floor under a save: the bytes of the collection file in the working
// directory, read untimed, then written to a temporary file, fsynced and
// renamed into place, timed, in a fresh process. Prints the milliseconds.
#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>

int main()
{
    std::ifstream in("bullion_collection.json", std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (bytes.empty())
        return 1;
    const auto start = std::chrono::steady_clock::now();
    const int fd = ::open("bullion_collection.json.tmp", O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (fd < 0)
        return 1;
    for (size_t at = 0; at < bytes.size();) {
        const ssize_t wrote = ::write(fd, bytes.data() + at, bytes.size() - at);
        if (wrote <= 0)
            return 1;
        at += static_cast<size_t>(wrote);
    }
    if (::fsync(fd) != 0 || ::close(fd) != 0 || ::rename("bullion_collection.json.tmp", "bullion_collection.json") != 0)
        return 1;
    const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    std::printf("%.1f\n", ms);
    return 0;
}
