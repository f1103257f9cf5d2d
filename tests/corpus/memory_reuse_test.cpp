#include "corpus/memory_reuse.hpp"
#include "test_support.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <sstream>
#include <string>

namespace tonvale {
namespace {

#if defined(__SANITIZE_ADDRESS__)
constexpr bool ADDRESS_SANITIZER = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool ADDRESS_SANITIZER = true;
#else
constexpr bool ADDRESS_SANITIZER = false;
#endif
#else
constexpr bool ADDRESS_SANITIZER = false;
#endif

// The bytes of the process's main heap mappings that carry the huge-page advice ("hg" among
// their VmFlags in /proc/self/smaps).
std::uint64_t advised_heap_bytes() {
    std::ifstream smaps("/proc/self/smaps");
    std::string line;
    bool in_heap = false;
    std::uint64_t size = 0;
    std::uint64_t advised = 0;
    while (std::getline(smaps, line)) {
        std::istringstream fields(line);
        std::string first;
        fields >> first;
        if (first.find('-') != std::string::npos && first.back() != ':') {
            in_heap = line.size() >= 6 && line.compare(line.size() - 6, 6, "[heap]") == 0;
        } else if (in_heap && first == "Size:") {
            fields >> size;
        } else if (in_heap && first == "VmFlags:" && line.find(" hg") != std::string::npos) {
            advised += size * 1024;
        }
    }
    return advised;
}

TEST(MemoryReuse, TheMainHeapGrowsByAStepThatIsAdvisedOntoHugePagesWhole) {
    std::ifstream modes("/sys/kernel/mm/transparent_hugepage/enabled");
    std::string enabled;
    std::getline(modes, enabled);
    if (ADDRESS_SANITIZER || enabled.empty() || enabled.find("[never]") != std::string::npos) {
        GTEST_SKIP() << "no transparent huge pages here, or a malloc of the sanitizer's";
    }
    keep_freed_memory();
    prefer_huge_pages_for_main_heap();
    // The 16 MiB block the heap grew by and the 32 MiB growth step, less the alignment to
    // a huge page at the start.
    EXPECT_GE(advised_heap_bytes(), std::uint64_t{46} << 20);
}

} // namespace
} // namespace tonvale
