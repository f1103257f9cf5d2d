#include "corpus/memory_reuse.hpp"

#include <malloc.h>

namespace tonvale {

void keep_freed_memory() {
    constexpr int ONE_GIBIBYTE = 1 << 30;
    mallopt(M_MMAP_THRESHOLD, ONE_GIBIBYTE);
    mallopt(M_TRIM_THRESHOLD, ONE_GIBIBYTE);
}

} // namespace tonvale
