// SPDX-License-Identifier: GPL-3.0-or-later
#include "store/file_text.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace velmora {

FileText::FileText(const std::string& path, size_t spare)
{
    // As every data file is read: non-blocking, and regular files only.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0)
        return;
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        return;
    }
    const auto size = static_cast<size_t>(info.st_size);
    // One byte more than the file and its spare: a read that fills it means the file grew.
    const size_t wanted = size + spare + 1;
    void* pages = ::mmap(nullptr, wanted, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (pages == MAP_FAILED) {
        ::close(fd);
        return;
    }
    char* at = static_cast<char*>(pages);
    size_t got = 0;
    bool whole = true;
    for (;;) {
        const ssize_t n = ::read(fd, at + got, wanted - got);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0 || got + static_cast<size_t>(n) > size) {
            whole = false;
            break;
        }
        if (n == 0)
            break;
        got += static_cast<size_t>(n);
    }
    ::close(fd);
    if (!whole) {
        ::munmap(pages, wanted);
        return;
    }
    pages_ = pages;
    mapped_ = wanted;
    size_ = got;  // the file may have shrunk; the mapping's zeros follow
}

FileText::~FileText()
{
    if (pages_)
        ::munmap(pages_, mapped_);
}

void FileText::release_before(const char* p)
{
    if (!pages_)
        return;
    const auto page = static_cast<size_t>(::sysconf(_SC_PAGESIZE));
    const auto offset = static_cast<size_t>(p - data());
    const size_t end = offset / page * page;
    if (end <= released_ || end > mapped_)
        return;
    ::madvise(data() + released_, end - released_, MADV_DONTNEED);
    released_ = end;
}

}  // namespace velmora
