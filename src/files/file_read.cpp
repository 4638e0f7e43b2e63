// SPDX-License-Identifier: GPL-3.0-or-later
// Reading regular files in pieces, comparing them, and telling which file
// stands at a path.
#include "files/file_io.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>

namespace velmora {

// Leaves fd_ set only once fstat has shown a regular file. error_ is set when open itself fails
// and left alone when the path is some other kind of file, which is how read_regular_file picks
// between its two messages.
RegularFile::RegularFile(const std::string& path)
{
    // Without O_NONBLOCK, opening a named pipe that has no writer would hang here, before fstat
    // could turn it away.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        error_ = errno;
        return;
    }
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        return;
    }
    fd_ = fd;
    size_ = static_cast<size_t>(info.st_size);
}

RegularFile::~RegularFile()
{
    if (fd_ >= 0)
        ::close(fd_);
}

// Gives fewer than n bytes only when the file ends first. An error gives -1 even if earlier rounds
// had already put bytes in the buffer.
ssize_t read_fully(int fd, char* buffer, size_t n)
{
    size_t got = 0;
    while (got < n) {
        const ssize_t r = ::read(fd, buffer + got, n - got);
        if (r < 0 && errno == EINTR)
            continue;
        if (r < 0)
            return -1;
        if (r == 0)
            break;
        got += static_cast<size_t>(r);
    }
    return static_cast<ssize_t>(got);
}

// Hands the file on in pieces of at most 65536 bytes. A piece callback that returns false ends the
// reading early, and that is not reported as an error.
ReadResult read_regular_file(const std::string& path, const std::function<bool(std::string_view)>& piece,
                             const std::function<void(size_t)>& sized)
{
    ReadResult result;
    const RegularFile file(path);
    if (!file.ok()) {
        result.ok = false;
        result.error = file.error() ? describe_file_error("Cannot open", file.error(), path) : "Not a regular file: '" + path + "'";
        return result;
    }
    // The size as it was at opening. The file can change while it is read, so the pieces may add
    // up to another number.
    result.size = file.size();
    if (sized)
        sized(result.size);
    char buffer[1 << 16];
    for (;;) {
        const ssize_t n = ::read(file.fd(), buffer, sizeof buffer);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            result.ok = false;
            result.error = describe_file_error("Cannot read", errno, path);
            break;
        }
        // End of file is tested first, so piece is not called with an empty view.
        if (n == 0 || !piece(std::string_view(buffer, static_cast<size_t>(n))))
            break;
    }
    return result;
}

ReadResult read_whole_file(const std::string& path)
{
    std::string content;
    // One allocation of the file's size: growing by doubling would copy a
    // large file several times and touch twice its memory.
    ReadResult result = read_regular_file(
        path,
        [&content](std::string_view piece) {
            content.append(piece);
            return true;
        },
        [&content](size_t size) { content.reserve(size); });
    // After a failure part way, content still holds the bytes read until then, so ok has to be
    // looked at first.
    result.content = std::move(content);
    return result;
}

// produce is handed a callback and calls it with the expected text, piece by piece in order. It
// should stop and return false once the callback does, as the file's position no longer matches
// the text after that.
bool file_holds_pieces(const std::string& path,
                       const std::function<bool(const std::function<bool(std::string_view)>&)>& produce)
{
    const RegularFile file(path);
    if (!file.ok())
        return false;
    char buffer[1 << 16];
    // Each piece against the file's next bytes, a buffer at a time, however long the piece.
    const bool same = produce([&](std::string_view piece) {
        while (!piece.empty()) {
            // A piece of 150000 bytes is compared as 65536, 65536 and 18928.
            const size_t n = std::min(piece.size(), sizeof buffer);
            // A short read means the file ended before the text did, and counts as a difference
            // just as a read error does.
            if (read_fully(file.fd(), buffer, n) != static_cast<ssize_t>(n) ||
                piece.substr(0, n) != std::string_view(buffer, n))
                return false;
            piece.remove_prefix(n);
        }
        return true;
    });
    return same && read_fully(file.fd(), buffer, 1) == 0;  // nothing after the text
}

bool file_holds(const std::string& path, std::string_view content)
{
    return file_holds_pieces(path, [content](const std::function<bool(std::string_view)>& piece) {
        return piece(content);
    });
}

// Streams a and reads b in step with it, so neither file is held whole in memory.
bool same_bytes(const std::string& a, const std::string& b)
{
    const RegularFile other(b);
    if (!other.ok())
        return false;
    bool same = true;
    size_t at = 0;
    std::string theirs;
    const ReadResult read = read_regular_file(a, [&](std::string_view piece) {
        theirs.resize(piece.size());
        same = read_fully(other.fd(), theirs.data(), piece.size()) == static_cast<ssize_t>(piece.size()) &&
               std::string_view(theirs) == piece;
        at += piece.size();
        return same;
    });
    char extra = 0;
    // Asks b for one byte past a's end: 0 means both ended together, while 1 (b is longer) or -1
    // (an error) makes them differ.
    const bool other_ended = same && read_fully(other.fd(), &extra, 1) == 0;
    return read.ok && same && other_ended && other.size() == at;
}

// stat follows links, so a link is identified by the file it leads to. The leading true marks a
// file that was found.
FileIdentity identify_file(const std::string& path)
{
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0)
        return {};
    return {true, info.st_dev, info.st_ino, info.st_size, info.st_mtim, info.st_ctim};
}

}  // namespace velmora
