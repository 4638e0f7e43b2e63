// SPDX-License-Identifier: GPL-3.0-or-later
#include "files/file_text.h"

#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>

#include "files/file_io.h"

namespace velmora {

FileText::FileText(const std::string& path, size_t spare)
{
    const RegularFile file(path);
    if (!file.ok())
        return;
    const size_t size = file.size();
    // One byte more is asked for than the file held: getting it means the file grew.
    const size_t wanted = size + std::max<size_t>(spare, 1);
    // Made present in one call: tens of thousands of single-page faults
    // cost more than the read itself.
    void* pages =
        ::mmap(nullptr, wanted, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_POPULATE, -1, 0);
    if (pages == MAP_FAILED)
        return;
    const ssize_t got = read_fully(file.fd(), static_cast<char*>(pages), size + 1);
    if (got < 0 || static_cast<size_t>(got) > size) {
        ::munmap(pages, wanted);
        return;
    }
    pages_ = pages;
    mapped_ = wanted;
    size_ = static_cast<size_t>(got);  // the file may have shrunk; the mapping's zeros follow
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
