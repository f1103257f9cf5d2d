#pragma once

#include "cli/analysis_arguments.hpp"

#include <optional>
#include <string>
#include <vector>

namespace tonvale::cli {

// What `tonvale-cli explain` was asked to do.
struct ExplainRequest {
    std::string input;
    AnalysisArguments analysis;
    int bar = 0;
    std::optional<int> beat; // absent: every event of the bar
    bool json = false;
    bool help = false;
};

// Parses the arguments after "explain". Throws tonvale::Error naming an unknown option,
// a bad value or a missing --bar.
ExplainRequest parse_explain_arguments(const std::vector<std::string>& args);

extern const std::string EXPLAIN_USAGE;

} // namespace tonvale::cli
