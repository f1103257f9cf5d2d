#include "corpus/memory_reuse.hpp"

#include <malloc.h>

namespace tonvale {

void keep_freed_memory() {
    // glibc refuses a mapping threshold above half its 64 MiB heap size, and a refused one
    // leaves the fixed default of 128 KiB in force once the trim threshold is set.
    constexpr int LARGEST_MAPPING_THRESHOLD = 32 << 20;
    constexpr int NEVER_TRIM = 1 << 30;
    mallopt(M_MMAP_THRESHOLD, LARGEST_MAPPING_THRESHOLD);
    mallopt(M_TRIM_THRESHOLD, NEVER_TRIM);
}

} // namespace tonvale
