#pragma once

// Shared by the benchmark programs: processor-time measurement (time spent waiting for
// the shared machine's cores does not count) and the corpus's large scores.

#include <algorithm>
#include <ctime>
#include <filesystem>
#include <functional>
#include <vector>

namespace tonvale::bench {

inline double cpu_seconds() {
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

// Processor seconds that `run` takes.
inline double seconds(const std::function<void()>& run) {
    const double start = cpu_seconds();
    run();
    return cpu_seconds() - start;
}

// The scores of the corpus's large/ folder in name order; empty without the corpus.
inline std::vector<std::filesystem::path> large_corpus_scores() {
    const std::filesystem::path folder = std::filesystem::path(TONVALE_CORPUS_DIR) / "large";
    std::vector<std::filesystem::path> files;
    if (!std::filesystem::is_directory(folder)) {
        return files;
    }
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        const std::string ext = entry.path().extension().string();
        if (ext == ".xml" || ext == ".musicxml" || ext == ".mxl") {
            files.push_back(entry.path());
        }
    }
    std::sort(files.begin(), files.end());
    return files;
}

} // namespace tonvale::bench
