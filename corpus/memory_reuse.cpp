#include "corpus/memory_reuse.hpp"

#include <malloc.h>
#include <sys/mman.h>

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

} // namespace tonvale
