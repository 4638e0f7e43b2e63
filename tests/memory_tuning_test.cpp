// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <malloc.h>

#include <cstdlib>
#include <cstring>

#include "files/memory_tuning.h"

namespace velmora {
namespace {

// glibc serves a block above its mapping threshold (at most 32 MiB unless set)
// with a mapping of its own and gives it back to the system when freed. With
// the setting in force, 64 MiB comes from the heap and stays there after free.
TEST(MemoryTuning, LargeBlocksComeFromTheHeapAndStayAfterFree)
{
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the address sanitizer brings its own allocator";
#else
    keep_freed_memory_for_reuse();
    constexpr std::size_t kBlock = 64u * 1024 * 1024;
    const struct mallinfo2 before = mallinfo2();
    void* block = std::malloc(kBlock);
    ASSERT_NE(block, nullptr);
    std::memset(block, 1, kBlock);
    const struct mallinfo2 holding = mallinfo2();
    EXPECT_EQ(holding.hblks, before.hblks) << "the block got a mapping of its own";
    EXPECT_GE(holding.uordblks, before.uordblks + kBlock);
    std::free(block);
    const struct mallinfo2 after = mallinfo2();
    EXPECT_GE(after.arena, holding.arena) << "freed memory went back to the system";
#endif
}

}  // namespace
}  // namespace velmora
