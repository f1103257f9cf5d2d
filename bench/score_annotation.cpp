// Cost of writing an annotated score against analysing it. Peaks: for the eight largest .mxl
// of the corpus (the four of large/ and the four largest of orchestral/; Beethoven Op. 125/4
// is the largest), the largest resident set of a fresh "tonvale-cli analyze SCORE" and of a
// fresh "tonvale-cli analyze SCORE --annotate OUT.mxl": annotating may take at most 1.5 times
// the memory. Times: for every score of large/, annotating may take at most 1.5 times as long
// as analysing. Analysing is what a user waits for after choosing a score: reading the file
// (with the unzip of a .mxl) and the event-mode analysis. Annotating is the export from the
// session as tonvale-cli readies it for one (the score read in full, its notes recorded by
// the analysis): the marks, the walk over the document, the insertions and, for a .mxl, the
// new archive. Times are processor time of this process, the best of a few interleaved runs.

#include "analysis/analysis.hpp"
#include "bench_support.hpp"
#include "corpus/memory_reuse.hpp"
#include "musicxml/musicxml_reader.hpp"
#include "session/analysis_session.hpp"

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

using tonvale::bench::seconds;

constexpr int RUNS = 3;
constexpr double TARGET_RATIO = 1.5;
constexpr double TARGET_PEAK_RATIO = 1.5;
constexpr std::size_t LARGEST_ORCHESTRAL = 4;

// The .mxl scores of `folder`, largest first; empty without the folder.
std::vector<fs::path> archives_by_size(const fs::path& folder) {
    std::vector<fs::path> archives;
    if (fs::is_directory(folder)) {
        for (const auto& entry : fs::directory_iterator(folder)) {
            if (entry.path().extension() == ".mxl") {
                archives.push_back(entry.path());
            }
        }
    }
    std::sort(archives.begin(), archives.end(), [](const fs::path& a, const fs::path& b) {
        return fs::file_size(a) > fs::file_size(b);
    });
    return archives;
}

// The peak resident set, in KiB, of a tonvale-cli process that analyses the score and,
// with `annotated`, writes the annotated score there. Its output is not kept.
long peak_kib(const fs::path& score, const std::optional<fs::path>& annotated) {
    const pid_t child = fork();
    if (child == 0) {
        const int null = open("/dev/null", O_WRONLY);
        dup2(null, STDOUT_FILENO);
        if (annotated) {
            execl(TONVALE_CLI, "tonvale-cli", "analyze", score.c_str(), "--annotate",
                  annotated->c_str(), nullptr);
        } else {
            execl(TONVALE_CLI, "tonvale-cli", "analyze", score.c_str(), nullptr);
        }
        _exit(127);
    }
    int status = 0;
    rusage usage{};
    if (wait4(child, &status, 0, &usage) != child || !WIFEXITED(status) ||
        WEXITSTATUS(status) != 0) {
        std::fprintf(stderr, "tonvale-cli failed on %s\n", score.c_str());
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
    // First, while this process is small: a child's resident set counts the pages it
    // shares with its parent until it runs tonvale-cli.
    std::vector<fs::path> archives = archives_by_size(fs::path(TONVALE_CORPUS_DIR) / "large");
    const std::vector<fs::path> orchestral =
        archives_by_size(fs::path(TONVALE_CORPUS_DIR) / "orchestral");
    archives.insert(archives.end(), orchestral.begin(),
                    orchestral.begin() + static_cast<std::ptrdiff_t>(
                                             std::min(orchestral.size(), LARGEST_ORCHESTRAL)));
    const fs::path out =
        fs::temp_directory_path() / ("bench_score_annotation_" + std::to_string(getpid()) + ".mxl");
    std::printf("%-52s %12s %13s %7s %7s\n", "file", "analyse MiB", "annotate MiB", "peaks",
                "target");
    for (const fs::path& path : archives) {
        const long analysed = peak_kib(path, std::nullopt);
        const long annotated = peak_kib(path, out);
        const double ratio = static_cast<double>(annotated) / static_cast<double>(analysed);
        std::printf("%-52s %12.1f %13.1f %7.2f %7.2f%s\n", path.filename().c_str(),
                    static_cast<double>(analysed) / 1024, static_cast<double>(annotated) / 1024,
                    ratio, TARGET_PEAK_RATIO, ratio <= TARGET_PEAK_RATIO ? "" : " not reached");
    }
    fs::remove(out);
    std::printf("\n%-52s %8s %10s %11s %7s %7s\n", "file", "events", "analyse ms", "annotate ms",
                "ratio", "target");
    for (const fs::path& path : files) {
        double analyse = 1e300;
        double annotate = 1e300;
        std::size_t events = 0;
        for (int run = 0; run < RUNS; ++run) {
            analyse = std::min(analyse, seconds([&] {
                                   const tonvale::Score score = tonvale::read_score(path);
                                   tonvale::analyze_score(score, tonvale::AnalysisOptions{});
                               }));
            tonvale::AnalysisSession session;
            session.set_score_uses({.annotation = true, .in_full = true});
            session.load_input(path);
            events = session.analyzed_events()->size();
            annotate = std::min(annotate, seconds([&] { session.annotated_score({}); }));
        }
        std::printf("%-52s %8zu %10.1f %11.1f %7.2f %7.2f%s\n", path.filename().c_str(), events,
                    analyse * 1e3, annotate * 1e3, annotate / analyse, TARGET_RATIO,
                    annotate / analyse <= TARGET_RATIO ? "" : " not reached");
    }
    return 0;
}
