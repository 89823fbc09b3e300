#include "app/heap_reserve.h"

// Any header of the C library tells whether it is glibc.
#include <cstdint>
#include <cstdlib>

#if defined(__linux__) && defined(__GLIBC__)
#include <malloc.h>
#include <sys/mman.h>
#include <unistd.h>
#endif

namespace notara {

#if defined(__linux__) && defined(__GLIBC__)

namespace {

constexpr std::uintptr_t kLargePage = std::uintptr_t(2) << 20;
// Address space only: pages are backed when first written.
constexpr int kReserve = 512 << 20;
// Blocks up to this size come from the heap, inside the reserve, rather than from mappings of
// their own, which would be backed 4 KiB at a time again and unmapped on every free.
constexpr int kLargestHeapBlock = 32 << 20;
constexpr int kDefaultTopPad = 128 << 10;

std::uintptr_t breakAddress() {
    return reinterpret_cast<std::uintptr_t>(sbrk(0));
}

} // namespace

void reserveHeapForLoading() {
    // The heap grows by the reserve at its next growth and never gives it back, so it stays one
    // region whose advice holds for the whole session.
    mallopt(M_MMAP_THRESHOLD, kLargestHeapBlock);
    mallopt(M_TRIM_THRESHOLD, kReserve * 2);
    mallopt(M_TOP_PAD, kReserve);
    const std::uintptr_t before = breakAddress();
    // Volatile: the compiler may otherwise drop a block that is freed unused, and the heap with it.
    void* volatile blocks[8] = {};
    int count = 0;
    // The heap's free top is usually smaller than a block this size; once the break moves, the
    // reserve is in place.
    while (count < 8 && breakAddress() == before) {
        blocks[count] = std::malloc(std::size_t(1) << 20);
        if (blocks[count] == nullptr) {
            break;
        }
        ++count;
    }
    for (int i = 0; i < count; ++i) {
        std::free(blocks[i]);
    }
    mallopt(M_TOP_PAD, kDefaultTopPad);
    const std::uintptr_t after = breakAddress();
    const std::uintptr_t start = (before + kLargePage - 1) & ~(kLargePage - 1);
    const std::uintptr_t end = after & ~(kLargePage - 1);
    if (end > start) {
        madvise(reinterpret_cast<void*>(start), end - start, MADV_HUGEPAGE);
    }
}

#else

void reserveHeapForLoading() {}

#endif

} // namespace notara
