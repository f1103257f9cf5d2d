#pragma once

#include "corpus/internal/corpus_totals.hpp"

#include <string>
#include <string_view>

namespace tonvale {

// What the summary's heading says of the run besides its counts.
struct SummaryHeading {
    std::string corpus;  // the corpus's name: the names of the PATHs analysed
    std::string options; // the analysis options in force, in one line
};

// summary.pdf: one A4 landscape page headed by the corpus's name, the options and the
// counts, with the root-motion table as a heat map of each row's shares (roots in
// circle-of-fifths order), the distribution of event entropy, the root motion by interval
// and the drives by chord quality. Standard fonts only. The heading is also kept in the
// document's information, where read_summary_heading() finds it. Throws Error when the
// PDF writer fails.
std::string render_summary_pdf(const CorpusTotals& totals, const SummaryHeading& heading);

// The heading a summary was rendered with, so that a merge of shards heads its summary as
// one run over all of them does; empty for bytes that hold none.
SummaryHeading read_summary_heading(std::string_view pdf);

} // namespace tonvale
