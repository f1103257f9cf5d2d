// What the memory settings of tonvale-cli (freed memory kept, the heap on huge pages) save
// on the largest .mxl score of the corpus's large/ folder: each run is a fresh process
// that loads and analyses the score as "tonvale-cli analyze" does, without the settings
// and with them, interleaved. Times are the processor time of that process, page faults
// included, the best of a few runs.

#include "bench_support.hpp"
#include "corpus/memory_reuse.hpp"
#include "session/analysis_session.hpp"

#include <sys/resource.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>

namespace fs = std::filesystem;

namespace {

constexpr int RUNS = 7;
// Measured by users on this score: 57.4 ms without the settings, 43.6 ms with them.
constexpr double TARGET_RATIO = 43.6 / 57.4;

struct Figures {
    double seconds = 0;
    long page_faults = 0;
};

// Loads and analyses the score in a child process and returns what it took.
Figures run_child(const fs::path& score, bool settings) {
    return tonvale::bench::in_child_process(
        [&] {
            Figures figures;
            figures.seconds = tonvale::bench::seconds([&] {
                if (settings) {
                    tonvale::keep_freed_memory();
                    tonvale::prefer_huge_pages_for_main_heap();
                }
                tonvale::AnalysisSession session;
                session.load_input(score);
                session.analyze();
            });
            rusage usage{};
            getrusage(RUSAGE_SELF, &usage);
            figures.page_faults = usage.ru_minflt + usage.ru_majflt;
            return figures;
        },
        "the analysis of the score");
}

} // namespace

int main() {
    std::vector<fs::path> scores;
    for (const fs::path& path : tonvale::bench::large_corpus_scores()) {
        if (path.extension() == ".mxl") {
            scores.push_back(path);
        }
    }
    if (scores.empty()) {
        return 0;
    }
    const fs::path largest =
        *std::max_element(scores.begin(), scores.end(), [](const fs::path& a, const fs::path& b) {
            return fs::file_size(a) < fs::file_size(b);
        });
    Figures plain{1e300, 0};
    Figures tuned{1e300, 0};
    for (int run = 0; run < RUNS; ++run) {
        const Figures a = run_child(largest, false);
        const Figures b = run_child(largest, true);
        if (a.seconds < plain.seconds) {
            plain = a;
        }
        if (b.seconds < tuned.seconds) {
            tuned = b;
        }
    }
    std::printf("%s: load and analyse\n", largest.filename().c_str());
    std::printf("  without the memory settings %8.1f ms %8ld page faults\n", plain.seconds * 1e3,
                plain.page_faults);
    std::printf("  with them                   %8.1f ms %8ld page faults\n", tuned.seconds * 1e3,
                tuned.page_faults);
    const double ratio = tuned.seconds / plain.seconds;
    std::printf("  ratio %.2f (target at most %.2f: %s)\n", ratio, TARGET_RATIO,
                ratio <= TARGET_RATIO ? "reached" : "not reached");
    return 0;
}
