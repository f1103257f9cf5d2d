#pragma once

#include "corpus/internal/piece_analysis.hpp"
#include "corpus/score_files.hpp"

#include <atomic>
#include <cstddef>
#include <filesystem>
#include <functional>
#include <vector>

namespace tonvale {

// A corpus study: every score under the roots (or the shard's share of them), analysed
// with the same settings, into the tables and summary of one folder.
struct CorpusRequest {
    std::vector<std::filesystem::path> roots;
    std::filesystem::path output_folder;
    CorpusAnalysisSettings settings;
    unsigned jobs = 0; // worker threads; 0 for one per processor core
    Shard shard;
    bool workbook = false; // tables.xlsx too
};

// How far a run is: scores finished (analysed or failed) of the total.
struct CorpusProgress {
    std::size_t done = 0;
    std::size_t failed = 0;
    std::size_t total = 0;
    double elapsed_seconds = 0;
};

using CorpusProgressCallback = std::function<void(const CorpusProgress&)>;

struct CorpusOutcome {
    std::size_t analysed = 0;
    std::size_t failed = 0;
    // Of the scores analysed, those with an analysis beside them (score_files.hpp), and of
    // those, the ones whose analysis could not be read or placed: agreement.csv says why.
    std::size_t with_analysis = 0;
    std::size_t analysis_failures = 0;
    bool cancelled = false; // nothing was written
};

// Runs the study on worker threads and writes the folder's files from the calling thread,
// in name order whatever the number of workers, so the tables come out the same, and
// run.json with the settings, roots, shard, counts and times. A score that cannot be read
// or analysed becomes a row of errors.csv and never stops the run.
// When some score of the corpus (before it is shared out) has an analysis beside it, the
// folder also gets agreement.csv and the agreement columns of pieces.csv.
// `progress` is called on the calling thread when scores finish and about twice a second
// in between. Once `cancel` is set no more scores are started; the run returns when the
// running ones end, with nothing written and `cancelled` set. Throws Error when a root
// is missing or a file of the folder cannot be written (then nothing is written either).
CorpusOutcome run_corpus_job(const CorpusRequest& request,
                             const CorpusProgressCallback& progress = {},
                             const std::atomic<bool>* cancel = nullptr);

} // namespace tonvale
