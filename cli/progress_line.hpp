#pragma once

#include "corpus/corpus_job.hpp"

#include <cstdio>
#include <string>

namespace tonvale::cli {

// Shows how far a corpus run is on standard error: on a terminal one line rewritten in
// place, otherwise a plain line every few seconds.
class ProgressLine {
public:
    explicit ProgressLine(std::FILE* out);

    void update(const CorpusProgress& progress);
    // The last state, and on a terminal the end of the line.
    void finish(const CorpusProgress& progress);

private:
    void show(const CorpusProgress& progress);

    std::FILE* out_;
    bool terminal_;
    double shown_at_ = -1e9; // elapsed seconds of the last line shown
    std::size_t width_ = 0;  // of the last line on a terminal
};

// "done / total scores, rate scores/s, time left, failures": the text of one line.
std::string progress_text(const CorpusProgress& progress);

} // namespace tonvale::cli
