// What --functions adds to the analysis a user waits for: the analysis of every score of
// the corpus's large/ folder in event mode with the start-up options, and the functional
// reading of its events (local keys, functional drives, numerals), with their ratio. The
// reading should add at most a quarter to the analysis of the largest score (the one whose
// analysis takes longest). Times are processor time, the best of a few runs.

#include "tonality/functional_reading.hpp"
#include "analysis/analysis.hpp"
#include "base/bounded_file.hpp"
#include "bench_support.hpp"
#include "musicxml/musicxml_reader.hpp"
#include "xml/mxl_archive.hpp"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <vector>

namespace fs = std::filesystem;

namespace {

constexpr int RUNS = 5;

} // namespace

int main() {
    const std::vector<fs::path> files = tonvale::bench::large_corpus_scores();
    if (files.empty()) {
        return 0;
    }
    std::printf("%-52s %8s %10s %12s %7s\n", "file", "events", "analysis ms", "functions ms",
                "ratio");
    double worst = 0;
    double longest = 0;
    double largest_ratio = 0;
    for (const fs::path& path : files) {
        std::string document = tonvale::read_bounded_file(path);
        if (tonvale::looks_like_zip(document)) {
            document = tonvale::extract_mxl_root(document).text;
        }
        const tonvale::Score score = tonvale::parse_score_bytes(document);
        double analyse = 1e300;
        double read = 1e300;
        std::size_t events = 0;
        for (int run = 0; run < RUNS; ++run) {
            tonvale::AnalysisResult result;
            analyse = std::min(analyse, tonvale::bench::seconds([&] {
                                   result =
                                       tonvale::analyze_score(score, tonvale::AnalysisOptions{});
                               }));
            events = result.events.size();
            read = std::min(read, tonvale::bench::seconds([&] {
                                tonvale::read_functions(score, result.events, result.onsets,
                                                        std::nullopt);
                            }));
        }
        const double ratio = read / analyse;
        worst = std::max(worst, ratio);
        if (analyse > longest) {
            longest = analyse;
            largest_ratio = ratio;
        }
        std::printf("%-52s %8zu %10.1f %12.1f %7.3f\n", path.filename().c_str(), events,
                    analyse * 1e3, read * 1e3, ratio);
    }
    std::printf("functions / analysis of the largest score: %.3f (target at most 0.25); "
                "worst: %.3f\n",
                largest_ratio, worst);
    return 0;
}
