#pragma once

#include "cli/analysis_arguments.hpp"
#include "corpus/score_files.hpp"

#include <filesystem>
#include <string>
#include <vector>

namespace tonvale::cli {

// What `tonvale-cli corpus` was asked to do.
struct CorpusArguments {
    std::vector<std::filesystem::path> roots;
    std::filesystem::path output_folder;
    AnalysisArguments analysis;
    unsigned jobs = 0; // 0: one per processor core
    Shard shard;
    bool workbook = false; // --xlsx
    bool quiet = false;
    bool help = false;
};

// What `tonvale-cli corpus-merge` was asked to do.
struct CorpusMergeArguments {
    std::vector<std::filesystem::path> inputs;
    std::filesystem::path output_folder;
    bool workbook = false; // --xlsx
    bool help = false;
};

// Parse the arguments after the command's name. Throw tonvale::Error naming an unknown
// option, a bad value or what is missing.
CorpusArguments parse_corpus_arguments(const std::vector<std::string>& args);
CorpusMergeArguments parse_corpus_merge_arguments(const std::vector<std::string>& args);

extern const std::string CORPUS_USAGE;
extern const char* const CORPUS_MERGE_USAGE;

} // namespace tonvale::cli
