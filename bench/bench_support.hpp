#pragma once

// Shared by the benchmark programs: processor-time measurement (time spent waiting for
// the shared machine's cores does not count) and the corpus's large scores.

#include "formats/input_kind.hpp"

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <functional>
#include <type_traits>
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

// What `work` returns when run in a forked child process, so that its memory and page
// faults are its own; the benchmark stops, naming `what`, when the child fails.
template <typename Work> auto in_child_process(Work work, const char* what) {
    using Result = decltype(work());
    static_assert(std::is_trivially_copyable_v<Result>);
    int channel[2];
    if (pipe(channel) != 0) {
        std::perror("pipe");
        std::exit(1);
    }
    const pid_t child = fork();
    if (child == 0) {
        close(channel[0]);
        const Result result = work();
        _exit(write(channel[1], &result, sizeof result) == sizeof result ? 0 : 1);
    }
    close(channel[1]);
    Result result{};
    const bool read_all = read(channel[0], &result, sizeof result) == sizeof result;
    close(channel[0]);
    int status = 0;
    waitpid(child, &status, 0);
    if (!read_all || status != 0) {
        std::fprintf(stderr, "%s failed\n", what);
        std::exit(1);
    }
    return result;
}

// The scores of the corpus's large/ folder in name order; without the corpus, empty, and
// says so.
inline std::vector<std::filesystem::path> large_corpus_scores() {
    const std::filesystem::path folder = std::filesystem::path(TONVALE_CORPUS_DIR) / "large";
    std::vector<std::filesystem::path> files;
    if (std::filesystem::is_directory(folder)) {
        for (const auto& entry : std::filesystem::directory_iterator(folder)) {
            if (is_score_path(entry.path())) {
                files.push_back(entry.path());
            }
        }
    }
    std::sort(files.begin(), files.end());
    if (files.empty()) {
        std::printf("no large scores under %s\n", TONVALE_CORPUS_DIR);
    }
    return files;
}

} // namespace tonvale::bench
