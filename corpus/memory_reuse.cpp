#include "corpus/memory_reuse.hpp"

#include <malloc.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <memory>

namespace tonvale {

void keep_freed_memory() {
    // glibc refuses a mapping threshold above half its 64 MiB heap size, and a refused one
    // leaves the fixed default of 128 KiB in force once the trim threshold is set.
    constexpr int LARGEST_MAPPING_THRESHOLD = 32 << 20;
    constexpr int NEVER_TRIM = 1 << 30;
    mallopt(M_MMAP_THRESHOLD, LARGEST_MAPPING_THRESHOLD);
    mallopt(M_TRIM_THRESHOLD, NEVER_TRIM);
    // Heaps grow by at least this much at a time, so that a worker's heap on huge pages takes
    // them whole instead of faulting the growing edge in page by page: with it a corpus run
    // takes a third of the page faults. Memory grown into but never touched costs nothing.
    constexpr int GROWTH_STEP = 32 << 20;
    mallopt(M_TOP_PAD, GROWTH_STEP);
}

void prefer_huge_pages_for_thread_heap() {
    // glibc gives every thread arena but the main one a heap of 64 MiB of address space,
    // aligned to its size (that alignment is how it finds a chunk's arena), and grows it
    // in place. Advice on the whole of it covers all it will grow into. Advice that lands
    // elsewhere, say on the main arena, only makes more memory eligible for huge pages.
    constexpr std::uintptr_t THREAD_HEAP_BYTES = std::uintptr_t{64} << 20;
    const std::unique_ptr<void, decltype(&std::free)> probe(std::malloc(1), &std::free);
    if (!probe) {
        return;
    }
    const std::uintptr_t heap =
        reinterpret_cast<std::uintptr_t>(probe.get()) & ~(THREAD_HEAP_BYTES - 1);
    // Refused advice (no transparent huge pages, an older kernel) changes nothing.
    madvise(reinterpret_cast<void*>(heap), THREAD_HEAP_BYTES, MADV_HUGEPAGE);
}

void prefer_huge_pages_for_main_heap() {
    // Below the mapping threshold, so the block comes from the heap, which grows by the
    // block and the growth step at once; freed, it stays in the heap for what follows.
    constexpr std::size_t FIRST_BLOCK = std::size_t{16} << 20;
    constexpr std::uintptr_t HUGE_PAGE = std::uintptr_t{2} << 20;
    void* block = std::malloc(FIRST_BLOCK);
    if (block == nullptr) {
        return;
    }
    const std::uintptr_t start =
        (reinterpret_cast<std::uintptr_t>(block) + HUGE_PAGE - 1) & ~(HUGE_PAGE - 1);
    std::free(block);
    // A malloc of its own (a sanitizer's) keeps its blocks elsewhere: then the heap's end
    // lies below the block, and there is nothing to advise.
    const std::uintptr_t end = reinterpret_cast<std::uintptr_t>(sbrk(0));
    if (end > start) {
        madvise(reinterpret_cast<void*>(start), end - start, MADV_HUGEPAGE);
    }
}

} // namespace tonvale
