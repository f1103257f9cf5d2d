// Speed of writing an annotated score against analysing it, for every score of the
// corpus's large/ folder (Beethoven Op. 125/4, the largest .mxl, is the one to watch:
// annotating may take at most 1.5 times as long as analysing, and its peak memory may be
// at most 1.5 times that of the analysis alone). Analysing is what a user waits for after
// choosing a score: reading the file (with the unzip of a .mxl) and the event-mode
// analysis. Annotating is the export from the analysed session: the marks, the walk over
// the document, the insertions and, for a .mxl, the new archive. Times are processor time
// of this process, the best of a few interleaved runs; peaks are the largest resident set
// of a fresh process that loads and analyses the score, without and then with writing the
// annotated score, as "tonvale-cli analyze" does.

#include "analysis/analysis.hpp"
#include "bench_support.hpp"
#include "corpus/memory_reuse.hpp"
#include "musicxml/musicxml_reader.hpp"
#include "session/analysis_session.hpp"

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <vector>

namespace fs = std::filesystem;

namespace {

using tonvale::bench::seconds;

constexpr int RUNS = 3;
constexpr double TARGET_RATIO = 1.5;
constexpr double TARGET_PEAK_RATIO = 1.5;

// The peak resident set, in KiB, of a child process that loads and analyses the score and,
// when asked, writes the annotated score in memory.
long peak_kib(const fs::path& score, bool annotate) {
    const pid_t child = fork();
    if (child == 0) {
        tonvale::keep_freed_memory();
        tonvale::AnalysisSession session;
        session.load_input(score);
        session.analyze();
        if (annotate) {
            static_cast<void>(session.annotated_score({}));
        }
        _exit(0);
    }
    int status = 0;
    rusage usage{};
    if (wait4(child, &status, 0, &usage) != child || status != 0) {
        std::fprintf(stderr, "the child for %s failed\n", score.c_str());
        std::exit(1);
    }
    return usage.ru_maxrss;
}

} // namespace

int main() {
    tonvale::keep_freed_memory();
    const std::vector<fs::path> files = tonvale::bench::large_corpus_scores();
    if (files.empty()) {
        return 0;
    }
    std::vector<fs::path> archives;
    std::copy_if(files.begin(), files.end(), std::back_inserter(archives),
                 [](const fs::path& path) { return path.extension() == ".mxl"; });
    // First, while this process is small: a child's resident set counts the pages it
    // shares with its parent.
    if (!archives.empty()) {
        const fs::path largest = *std::max_element(archives.begin(), archives.end(),
                                                   [](const fs::path& a, const fs::path& b) {
                                                       return fs::file_size(a) < fs::file_size(b);
                                                   });
        const long analysed = peak_kib(largest, false);
        const long annotated = peak_kib(largest, true);
        const double peak_ratio = static_cast<double>(annotated) / static_cast<double>(analysed);
        std::printf("%s peak: analysed %.1f MiB, annotated %.1f MiB, ratio %.2f (target at most "
                    "%.2f: %s)\n",
                    largest.filename().c_str(), static_cast<double>(analysed) / 1024,
                    static_cast<double>(annotated) / 1024, peak_ratio, TARGET_PEAK_RATIO,
                    peak_ratio <= TARGET_PEAK_RATIO ? "reached" : "not reached");
    }
    std::printf("%-52s %8s %10s %11s %7s %7s\n", "file", "events", "analyse ms", "annotate ms",
                "ratio", "target");
    for (const fs::path& path : files) {
        tonvale::AnalysisSession session;
        session.load_input(path);
        double analyse = 1e300;
        double annotate = 1e300;
        for (int run = 0; run < RUNS; ++run) {
            analyse = std::min(analyse, seconds([&] {
                                   const tonvale::Score score = tonvale::read_score(path);
                                   tonvale::analyze_score(score, tonvale::AnalysisOptions{});
                               }));
            annotate = std::min(annotate, seconds([&] { session.annotated_score({}); }));
        }
        std::printf("%-52s %8zu %10.1f %11.1f %7.2f %7.2f\n", path.filename().c_str(),
                    session.analyzed_events()->size(), analyse * 1e3, annotate * 1e3,
                    annotate / analyse, TARGET_RATIO);
    }
    return 0;
}
